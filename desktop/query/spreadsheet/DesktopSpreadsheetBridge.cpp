#include "desktop/query/spreadsheet/DesktopSpreadsheetBridge.h"
#include "core/common/db/DocumentStore.h"
#include "desktop/common/ui/ShellOpen.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/base/Exception.h"
#include "platform/xlsx/XlsxAddress.h"
#include "platform/xlsx/XlsxTemplate.h"
#include "core/query/BatchSwitches.h"
#include "core/query/MacroSplicing.h"
#include "core/query/ParseQuery.h"
#include "core/query/QueryXml.h"
#include "core/query/TypedValueText.h"
#include "desktop/query/spreadsheet/DataSetRows.h"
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

// The value a cell item names: a literal in single quotes with the run's macros
// expanded, or a field of a record ("field" or "field.record", the field by
// position from 0 or by name, the record from 1).
TXlsxValue CellItemValue(TParseQuery& query, TDataSet* data, const QString& source)
{
    const QString trimmed = source.trimmed();
    if (trimmed.startsWith(QLatin1Char('\'')))
        return TDesktopSpreadsheetBridge::LiteralValue(
            ExpandQueryMacros(DequotedText(trimmed, QLatin1Char('\'')), query.Params(), TSpliceMode::Text));
    const qsizetype dot = trimmed.indexOf(QLatin1Char('.'));
    const QString fieldText = (dot < 0 ? trimmed : trimmed.left(dot)).trimmed();
    int record = 1;
    if (dot >= 0) {
        bool whole = false;
        record = trimmed.mid(dot + 1).trimmed().toInt(&whole);
        if (!whole)
            throw Exception(QStringLiteral("[%1] 不是有效的整数.").arg(trimmed.mid(dot + 1)));
    }
    TParseQuery::GotoRecordNo(data, record);
    bool isPosition = false;
    const int position = fieldText.toInt(&isPosition);
    if (!isPosition)
        return TDataSetRows::FieldValue(data->FieldByName(fieldText));
    if (position < 0 || position >= data->FieldCount())
        throw Exception(QStringLiteral("字段 [%1] 不存在.").arg(fieldText));
    return TDataSetRows::FieldValue(data->Fields(position));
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

TXlsxValue TDesktopSpreadsheetBridge::LiteralValue(const QString& text)
{
    bool number = false;
    const double value = text.toDouble(&number);
    if (number && QString::number(value, 'g', 15) == text)
        return TXlsxValue::OfNumber(value);
    return TXlsxValue::OfText(text);
}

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

    int sheet = book.ActiveSheet();
    if (!header.ExcelWorkbook.isEmpty()) {
        sheet = book.SheetIndex(header.ExcelWorkbook);
        book.SelectSheet(sheet);
    }
    const QList<pugi::xml_node> items = QueryXml::Items(QueryXml::Child(query.Root(), "Excel文件"));
    for (const pugi::xml_node& item : items) {
        const TXlsxValue value = CellItemValue(query, data, QueryXml::Text(item, "名称"));
        QString address = QueryXml::Text(item, "单元格");
        const qsizetype dot = address.indexOf(QLatin1Char('.'));
        if (dot >= 0) {
            sheet = book.SheetIndex(address.left(dot));
            book.SelectSheet(sheet);
            address = address.mid(dot + 1);
        }
        const TXlsxCell cell = ParseCellAddress(address);
        book.SetCell(sheet, cell.Row, cell.Col, value);
    }
    // With cell items a negative start writes the cells alone.
    if (items.isEmpty() || (header.ExcelStartCol >= 0 && header.ExcelStartRow >= 0)) {
        auto rows = std::make_unique<TDataSetRows>(data, header.QueryStartCol, header.QueryStartRow);
        const int row = qMax(0, header.ExcelStartRow);
        const int col = qMax(0, header.ExcelStartCol);
        // A shared workbook is written when the batch ends, after this result has gone.
        if (shared)
            book.AddTable(sheet, row, col, std::make_unique<TSpooledRows>(*rows));
        else
            book.AddTable(sheet, row, col, std::move(rows));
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
