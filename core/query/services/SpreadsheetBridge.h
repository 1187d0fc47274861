#pragma once
#include <QString>
#include <memory>

class TParseQuery;

// A filled-in parameter workbook: cells are read by sheet and address; the sheet
// is closed when the object goes.
class TParamSheet {
public:
    virtual ~TParamSheet() = default;
    // The cell's value as text (empty for an empty cell); an empty sheet name keeps
    // the sheet the last read used (at first the active one).
    virtual QString ReadCell(const QString& sheet, const QString& address) = 0;
};

// Spreadsheet parameter sheets and spreadsheet output of query documents, installed
// by the spreadsheet subsystem. Until it is there, both say they are not available.
class TSpreadsheetBridge {
public:
    virtual ~TSpreadsheetBridge() = default;
    // Opens a copy of the repository workbook for the user to fill in (the run then
    // waits in its message until the user confirms); raises when it cannot be opened.
    virtual std::unique_ptr<TParamSheet> OpenParamSheet(const QString& workbookPath) = 0;
    // Writes the query's result into a copy of its template workbook.
    virtual void ExportToExcel(TParseQuery& query) = 0;
    // The end of a batch: the workbook its documents shared goes to the user
    // (FinishBatch) or, after an error, is dropped (DiscardBatch).
    virtual void FinishBatch() = 0;
    virtual void DiscardBatch() noexcept = 0;
};

// Installs `bridge` (not owned; nullptr removes it).
void SetSpreadsheetBridge(TSpreadsheetBridge* bridge);

std::unique_ptr<TParamSheet> OpenParamSheet(const QString& workbookPath);
void ExportToExcel(TParseQuery& query);
// Without a bridge no batch can have a shared workbook: both do nothing then.
void FinishSpreadsheetBatch();
void DiscardSpreadsheetBatch() noexcept;
