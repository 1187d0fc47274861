#pragma once
#include "core/query/services/SpreadsheetBridge.h"

#include <memory>

class TWorkbookCells;

// A parameter workbook that the user fills in with the desktop's spreadsheet
// program: its cells are read from the saved file, which is opened at the first
// read (after the user confirmed that the workbook is filled in), and removed
// when the sheet closes.
class TWorkbookParamSheet : public TParamSheet {
public:
    explicit TWorkbookParamSheet(const QString& path);
    ~TWorkbookParamSheet() override;
    QString ReadCell(const QString& sheet, const QString& address) override;

private:
    QString FPath;
    std::unique_ptr<TWorkbookCells> FCells;
};
