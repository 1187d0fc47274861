#pragma once
#include "core/query/services/SpreadsheetBridge.h"

#include <QStringList>

// The cells of an old binary workbook (.xls, BIFF) as a parameter sheet reads them,
// through libfreexl: values read as the cells of a .xlsx workbook read (numbers in
// their shortest form, dates as yyyy-MM-dd). The first sheet is the active one.
// Raises for a file that is no readable workbook.
class TLegacyWorkbookCells : public TParamSheet {
public:
    explicit TLegacyWorkbookCells(const QString& path);
    ~TLegacyWorkbookCells() override;
    TLegacyWorkbookCells(const TLegacyWorkbookCells&) = delete;
    TLegacyWorkbookCells& operator=(const TLegacyWorkbookCells&) = delete;

    QString ReadCell(const QString& sheet, const QString& address) override;

private:
    const void* FHandle = nullptr;
    QStringList FSheetNames;
    int FSheet = 0;
};
