#pragma once
#include "core/query/services/SpreadsheetBridge.h"

#include <memory>

class TXlsxTemplate;
struct TQueryHeader;

// Parameter workbooks and workbook output of query documents, as files: workbooks
// are read and written directly and handed to the desktop's spreadsheet program
// for the user. Interactive runs open the filled copy there; unattended runs
// (those with an output folder) store it in the repository as
// "<document name><time>.xlsx". Inside a batch that shares its template, every
// export fills one workbook, which goes to the user when the batch ends.
class TDesktopSpreadsheetBridge : public TSpreadsheetBridge {
public:
    TDesktopSpreadsheetBridge();
    ~TDesktopSpreadsheetBridge() override;

    std::unique_ptr<TParamSheet> OpenParamSheet(const QString& workbookPath) override;
    void ExportToExcel(TParseQuery& query) override;
    void FinishBatch() override;
    void DiscardBatch() noexcept override;

private:
    class TOpenBook;

    std::unique_ptr<TOpenBook> FShared;   // the batch's shared workbook
};

// Installs the bridge into the query engine; safe to call more than once.
void InstallSpreadsheetBridge();
