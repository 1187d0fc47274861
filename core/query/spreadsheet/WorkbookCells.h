#pragma once
#include "core/query/services/SpreadsheetBridge.h"

#include <memory>

class TXlsxReader;

// The cells of a workbook file (.xlsx) as a parameter sheet reads them: by sheet
// name and address, an empty sheet name keeping the sheet of the last read (at
// first the active one). Raises as TXlsxReader does for a file that is no workbook.
class TWorkbookCells : public TParamSheet {
public:
    explicit TWorkbookCells(const QString& path);
    ~TWorkbookCells() override;
    QString ReadCell(const QString& sheet, const QString& address) override;

private:
    std::unique_ptr<TXlsxReader> FReader;
    int FSheet = 0;
};
