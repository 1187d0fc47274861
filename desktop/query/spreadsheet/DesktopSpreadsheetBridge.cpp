#include "desktop/query/spreadsheet/DesktopSpreadsheetBridge.h"
#include "core/common/db/DocumentStore.h"
#include "desktop/common/ui/ShellOpen.h"
#include "platform/data/DataSet.h"
#include "platform/base/Exception.h"
#include "platform/xlsx/XlsxTemplate.h"
#include "core/query/BatchSwitches.h"
#include "core/query/ParseQuery.h"
#include "core/query/spreadsheet/ExcelCellItems.h"
#include "desktop/query/spreadsheet/ProgressDataSetRows.h"
#include "desktop/query/spreadsheet/SpooledRows.h"
#include "desktop/query/spreadsheet/WorkbookCopy.h"
#include "desktop/query/spreadsheet/WorkbookParamSheet.h"

#include <QFile>
#include <QScopeGuard>
#include <QUrl>

namespace {

void OpenInSpreadsheetProgram(const QString& path)
{
    if (!OpenWithDesktop(QUrl::fromLocalFile(path)))
        throw Exception(QStringLiteral("不能打开电子表格程序."));
}

QString DocumentName(const QString& documentPath)
{
    return documentPath.mid(documentPath.lastIndexOf(QLatin1Char('\\')) + 1);
}

} // namespace

// A template's local copy opened for filling; the copy goes with it.
class TDesktopSpreadsheetBridge::TOpenBook {
public:
    TOpenBook(const QString& repositoryPath, const QString& name)
        : Name(name)
        // Named apart from the filled workbook that takes the document's name.
        , FCopy(LocalWorkbookCopy(repositoryPath, QStringLiteral("模板-") + name))
    {
        try {
            Book = std::make_unique<TXlsxTemplate>(FCopy);
        } catch (const Exception& e) {
            QFile::remove(FCopy);
            // The user knows the template by its place in the repository.
            throw Exception(QString(e.Message()).replace(FCopy, repositoryPath));
        }
    }
    ~TOpenBook()
    {
        Book.reset();
        QFile::remove(FCopy);
    }

    // Writes the filled workbook into a new private file and returns its path;
    // nothing is left behind when that fails.
    QString Save()
    {
        const QString path = NewWorkbookFile(Name);
        auto removeFile = qScopeGuard([&path] { QFile::remove(path); });
        Book->Save(path);
        removeFile.dismiss();
        return path;
    }

    QString Name;
    std::unique_ptr<TXlsxTemplate> Book;

private:
    QString FCopy;
};

TDesktopSpreadsheetBridge::TDesktopSpreadsheetBridge() = default;
TDesktopSpreadsheetBridge::~TDesktopSpreadsheetBridge() = default;

std::unique_ptr<TParamSheet> TDesktopSpreadsheetBridge::OpenParamSheet(const QString& workbookPath)
{
    const QString copy = LocalWorkbookCopy(workbookPath, workbookPath);
    auto sheet = std::make_unique<TWorkbookParamSheet>(copy);
    OpenInSpreadsheetProgram(copy);
    return sheet;
}

void TDesktopSpreadsheetBridge::ExportToExcel(TParseQuery& query)
{
    const TQueryHeader& header = query.Header();
    TDataSet* data = query.GetResultDataSet();
    const bool shared = BatchSwitches().SharedExcelTemplate;
    std::unique_ptr<TOpenBook> own;
    if (!shared || !FShared) {
        QString name = DocumentName(query.DocumentPath);
        name.chop(4);
        own = std::make_unique<TOpenBook>(header.ExcelFile, name.isEmpty() ? QStringLiteral("QM") : name);
    }
    TXlsxTemplate& book = *(own ? own : FShared)->Book;

    const std::optional<TExcelTablePlace> place = WriteExcelCellItems(book, header, query.Root(), query.Params(), data);
    if (place) {
        auto rows = std::make_unique<TProgressDataSetRows>(data, header.QueryStartCol, header.QueryStartRow);
        // A shared workbook is written when the batch ends, after this result has gone.
        if (shared)
            book.AddTable(place->Sheet, place->Row, place->Col, std::make_unique<TSpooledRows>(*rows));
        else
            book.AddTable(place->Sheet, place->Row, place->Col, std::move(rows));
    }
    if (shared) {
        if (own)
            FShared = std::move(own);
        return;
    }

    const QString file = own->Save();
    if (query.OutputFolder.isEmpty()) {
        // The filled copy stays for the user, who may save it elsewhere.
        OpenInSpreadsheetProgram(file);
        return;
    }
    const auto removeFile = qScopeGuard([&file] { QFile::remove(file); });
    StoreLocalFile(file, query.QueryOutputFileName() + QStringLiteral(".xlsx"));
}

void TDesktopSpreadsheetBridge::FinishBatch()
{
    if (!FShared)
        return;
    const std::unique_ptr<TOpenBook> book = std::move(FShared);
    OpenInSpreadsheetProgram(book->Save());
}

void TDesktopSpreadsheetBridge::DiscardBatch() noexcept
{
    FShared.reset();
}

void InstallSpreadsheetBridge()
{
    static TDesktopSpreadsheetBridge bridge;
    SetSpreadsheetBridge(&bridge);
}
