/*
 * Runs query documents whose results go into a workbook template, or whose macros come from a
 * workbook the user fills in, and checks the cells, files and messages that come out. init() gives
 * each test a new database and puts the template into the store; a fake opener then records the
 * files handed to the desktop and lets OnOpen play the user. Filled workbooks are compared with
 * the template by ChangedCells(), so expectations name just the cells a run changed. The
 * unattended runs also collect their workbooks for openpyxlReadsTheSameCells(), which must
 * therefore stay declared after them.
 */
#include "support/QueryTestKit.h"
#include "support/XlsxFixtures.h"
#include "core/common/db/TempFiles.h"
#include "desktop/common/ui/ShellOpen.h"
#include "platform/base/Exception.h"
#include "platform/xlsx/XlsxReader.h"
#include "core/query/ParseQuery.h"
#include "core/query/QueryRunners.h"
#include "desktop/query/spreadsheet/DesktopSpreadsheetBridge.h"
#include "desktop/query/spreadsheet/WorkbookCopy.h"

#include <QDir>
#include <QRegularExpression>
#include <QTest>
#include <QUrl>

// Query documents filling workbook templates and reading parameter workbooks, on
// real workbooks kept in the repository store, with the desktop's open service
// replaced by a list of the files it was asked to open.
class TstQuerySpreadsheet : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void unattendedRunStoresTheFilledTemplate_data();
    void unattendedRunStoresTheFilledTemplate();
    // Qt Test runs the slots in the order of their declaration, and this one reads what the slot
    // above it has collected. Run alone, it skips.
    void openpyxlReadsTheSameCells();
    void interactiveRunOpensAPrivateCopy();
    void batchFillsOneSharedWorkbook();
    void parameterWorkbookGivesMacros();
    void oldWorkbookIsConverted();
    void parameterWorkbookProblems_data();
    void parameterWorkbookProblems();
    void badTemplatesEndTheRunWithoutOutput_data();
    void badTemplatesEndTheRunWithoutOutput();

private:
    // Runs the document unattended (or interactively without an output folder).
    bool Run(const QString& document, const QString& outputFolder = QStringLiteral("DB\\输出"));
    // The cells of the workbook that differ from the report template, as "sheet!A1=text".
    QStringList ChangedCells(const QString& workbook);

    // Lives as long as the test object, so the template and the stored workbooks can be read by
    // later tests; it removes its files at the end.
    QTemporaryDir Dir;
    // The untouched template on disk, against which ChangedCells() compares.
    QString TemplateFile;
    std::unique_ptr<TEmpDatabase> F;
    QStringList Opened;
    // Plays the user or the spreadsheet program for one test: it gets the path of the opened file
    // and answers whether the opening succeeded. Empty means success.
    std::function<bool(const QString&)> OnOpen;
    // Not cleared by init(), unlike Opened. Both lists grow together, so entry n of one belongs to
    // entry n of the other.
    QStringList Written;             // workbooks the unattended runs stored, and
    QList<QStringList> WrittenCells; // the cells each changed
};

namespace {

// The name ends in .XLS while the content is an .xlsx workbook. What counts is the content, and
// the stored output is named .xlsx.
const QString TemplatePath = QStringLiteral("DB\\模板\\月报.XLS");

// The four numbers count from 0: query column and row to start from, then sheet column and row to
// write to. Query row 0 is the header line, so 1 leaves the header out. The folder 任意 in the file
// name is replaced by the current database, as the store holds the template under DB.
QString ExcelElement(int startCol, int startRow, int excelCol, int excelRow, const QString& sheet, const QString& items = QString())
{
    // The last arg() puts in sheet and items in one pass, so a percent sign and digit inside the
    // sheet name would not be taken for a place marker.
    return QStringLiteral("<Excel文件 文件名=\"任意\\模板\\月报.XLS\" 查询起始列=\"%1\" 查询起始行=\"%2\" Excel起始列=\"%3\" "
                          "Excel起始行=\"%4\" 工作簿=\"%5\">%6</Excel文件>")
        .arg(startCol)
        .arg(startRow)
        .arg(excelCol)
        .arg(excelRow)
        .arg(sheet, items);
}

// The source is a quoted literal or a field with a record number counted from 1, such as NAME.3; a
// number may stand for the field, counted from 0. The cell may carry a sheet name in front, as in
// 明细.D2.
QString CellItem(const QString& source, const QString& cell)
{
    return QStringLiteral("<项 名称=\"%1\" 单元格=\"%2\"/>").arg(XmlEscaped(source), cell);
}

// Yields four records in a fixed order: 张三 100, 李四 200, 王五 300 and 赵六, who has no PAY. The
// expected cells of the tests rest on this order.
QString PeopleDocument(const QString& excel, const QString& macros = QString())
{
    return QueryDocument({{QStringLiteral("简单查询"), QStringLiteral("select NAME, PAY from EMP order by ID")}}, macros + excel);
}

// Gives an empty array for a file that cannot be opened, the same as for an empty one.
QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

void TstQuerySpreadsheet::initTestCase()
{
    QVERIFY(Dir.isValid());
    TemplateFile = Dir.filePath(QStringLiteral("模板.xlsx"));
    WriteReportTemplate(TemplateFile);
    InstallSpreadsheetBridge();
}

void TstQuerySpreadsheet::init()
{
    F = std::make_unique<TEmpDatabase>();
    QVERIFY2(F->Db.IsReady(), qPrintable(F->Db.Why()));
    // Store keys are upper case, which is why the path is converted before the insert.
    F->Services.Store.Documents.insert(TemplatePath.toUpper(), FileBytes(TemplateFile));
    Opened.clear();
    // A handler may hold a reference to a local of the test that set it, so it must not be there
    // when the next test starts.
    OnOpen = nullptr;
    // The path is recorded before OnOpen is asked, so a refused opening is listed too.
    SetDesktopOpener([this](const QUrl& url) {
        Opened << url.toLocalFile();
        return OnOpen ? OnOpen(url.toLocalFile()) : true;
    });
}

void TstQuerySpreadsheet::cleanup()
{
    // The opener holds this object and the converter a script of one test; both are set outside
    // the class and would otherwise stay in force.
    SetDesktopOpener(nullptr);
    SetWorkbookConverter(QString());
    F.reset();
}

// Runs one document as if it were the stored file 月报.QRY. An empty output folder makes the run
// interactive; the date pattern makes 月报20040301.xlsx out of 月报 in unattended runs.
bool TstQuerySpreadsheet::Run(const QString& document, const QString& outputFolder)
{
    return RunQueryDocument(QStringLiteral("DB"), {document}, QStringLiteral("DB\\报表\\月报.QRY"), QString(), outputFolder,
                            QStringLiteral("yyyymmdd"));
}

QStringList TstQuerySpreadsheet::ChangedCells(const QString& workbook)
{
    TXlsxReader before(TemplateFile);
    TXlsxReader after(workbook);
    QStringList cells;
    // Sheet 0 is 报表 and sheet 1 is 明细. Rows are read in order and columns from left to right, so
    // expected lists must be written that way: D2 comes before C3.
    for (int sheet = 0; sheet < 2; ++sheet) {
        after.ScanRows(sheet, [&](int row, const QList<TXlsxValue>& values) {
            for (int col = 0; col < values.size(); ++col) {
                const QString text = values[col].ToText();
                // Compares as text, so a number 100 and the text 100 look the same here. Rows and
                // columns count from 0: row 1, column 3 becomes D2. The letter is one character,
                // which is enough for columns A to Z.
                if (text != before.Cell(sheet, row, col).ToText())
                    cells << QStringLiteral("%1!%2%3=%4").arg(after.SheetNames()[sheet], QChar(u'A' + col)).arg(row + 1).arg(text);
            }
            return true;
        });
    }
    return cells;
}

void TstQuerySpreadsheet::unattendedRunStoresTheFilledTemplate_data()
{
    QTest::addColumn<QString>("excel");
    QTest::addColumn<QString>("macros");
    QTest::addColumn<QStringList>("cells");
    QTest::newRow("all zero: the table with its header at A1")
        << ExcelElement(0, 0, 0, 0, QString()) << QString()
        << QStringList{"报表!A1=NAME", "报表!B1=PAY", "报表!A2=张三", "报表!B2=100", "报表!A3=李四", "报表!B3=200",
                       "报表!A4=王五", "报表!B4=300", "报表!A5=赵六"};
    QTest::newRow("query start line 1 and row 4: records from row 5")
        << ExcelElement(0, 1, 0, 4, QString()) << QString()
        << QStringList{"报表!A5=张三", "报表!B5=100", "报表!A6=李四", "报表!B6=200", "报表!A7=王五", "报表!B7=300", "报表!A8=赵六"};
    // Query column 1 leaves NAME out, and sheet column 3 puts PAY into column D. 0.9 asks for
    // record 9 of the first field; with four records it gives the last one, 赵六. '007' stays text
    // and keeps its zeros.
    QTest::newRow("a literal with a macro, a field of the third record, a column left out")
        << ExcelElement(1, 0, 3, 0, QString(),
                        CellItem(QStringLiteral("'部门 &macro.d'"), QStringLiteral("A2")) + CellItem(QStringLiteral("NAME.3"), QStringLiteral("B2"))
                            + CellItem(QStringLiteral("0.9"), QStringLiteral("C2")) + CellItem(QStringLiteral("'007'"), QStringLiteral("C3")))
        << QStringLiteral("<宏>") + MacroItem(QStringLiteral("0"), QStringLiteral("d"), QStringLiteral("'A'")) + QStringLiteral("</宏>")
        << QStringList{"报表!D1=PAY", "报表!A2=部门 A", "报表!B2=王五", "报表!C2=赵六", "报表!D2=100", "报表!C3=007", "报表!D3=200", "报表!D4=300"};
    // The element names no sheet, so the sheet of its cell item decides where the table goes as
    // well.
    QTest::newRow("a cell on another sheet takes the table there")
        << ExcelElement(0, 0, 0, 0, QString(), CellItem(QStringLiteral("'x'"), QStringLiteral("明细.D2")))
        << QString()
        << QStringList{"明细!A1=NAME", "明细!B1=PAY", "明细!A2=张三", "明细!B2=100", "明细!D2=x", "明细!A3=李四", "明细!B3=200",
                       "明细!A4=王五", "明细!B4=300", "明细!A5=赵六"};
    // Sheet column -1 means that no table is written. PAY.2 is the second record's pay, 200.
    QTest::newRow("a chosen sheet, a negative start: only the cells")
        << ExcelElement(0, 0, -1, 0, QStringLiteral("明细"), CellItem(QStringLiteral("PAY.2"), QStringLiteral("C3"))) << QString()
        << QStringList{"明细!C3=200"};
}

void TstQuerySpreadsheet::unattendedRunStoresTheFilledTemplate()
{
    QFETCH(QString, excel);
    QFETCH(QString, macros);
    QFETCH(QStringList, cells);
    const QStringList tempBefore = TempFolderFiles();
    QVERIFY(Run(PeopleDocument(excel, macros)));
    // Exactly one document is stored, under the template's name with the date.
    QCOMPARE(F->Services.Store.Stored, QStringList{QStringLiteral("DB\\输出\\月报20040301.xlsx")});
    // The count of workbooks so far makes the name unique, from stored0.xlsx on, since all rows
    // write into the same folder.
    const QString file = Dir.filePath(QStringLiteral("stored%1.xlsx").arg(Written.size()));
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(F->Services.Store.Get(F->Services.Store.Stored.first()));
    // Closing writes out the buffer; the reader opens the file by its path and would otherwise
    // miss the end of it.
    out.close();
    QCOMPARE(ChangedCells(file), cells);
    // Nothing opened, nothing left in the temporary folder.
    QVERIFY(Opened.isEmpty());
    QCOMPARE(TempFolderFiles(), tempBefore);

    // Reached only when the checks above have passed, because a failed one returns from the
    // function. The second reader thus gets workbooks already found right by the first.
    Written << file;
    WrittenCells << cells;
}

// Reads the same workbooks with another library, so that an error made alike by the writer and the
// reader of this program would show.
void TstQuerySpreadsheet::openpyxlReadsTheSameCells()
{
    if (Written.isEmpty())
        QSKIP("checks the workbooks of the unattended runs");
    QString why;
    // Each printed line is the workbook's number, a space, then sheet!cell=value. The cells A1,
    // D10 and A12 are left out as template content, but A1 is printed once it holds something
    // other than a template title.
    const QStringList seen = RunOpenpyxl(QStringLiteral(R"(
import sys, openpyxl
for n, path in enumerate(sys.argv[1:]):
    wb = openpyxl.load_workbook(path)
    for ws in wb:
        for row in ws.iter_rows():
            for c in row:
                if c.value is not None and c.coordinate not in ('A1', 'D10', 'A12') or (c.coordinate == 'A1' and c.value not in ('标题', '其它')):
                    print('%d %s!%s=%s' % (n, ws.title, c.coordinate, c.value))
)"),
                                         Written, why);
    if (seen.isEmpty())
        QSKIP(qPrintable(why));
    for (int n = 0; n < Written.size(); ++n) {
        QStringList theirs;
        for (const QString& line : seen)
            if (line.section(u' ', 0, 0).toInt() == n)
                theirs << line.section(u' ', 1);
        // openpyxl keeps no values in the covered cells of the template's merged A1:C1.
        QStringList ours = WrittenCells[n].filter(QRegularExpression(QStringLiteral("^(?!报表!(B1|C1)=)")));
        // Both sides are sorted, so the order in which the two readers walk the cells does not
        // matter.
        std::sort(ours.begin(), ours.end());
        std::sort(theirs.begin(), theirs.end());
        QCOMPARE(theirs, ours);
    }
}

void TstQuerySpreadsheet::interactiveRunOpensAPrivateCopy()
{
    // The permissions are looked at inside the opener, at the moment the file is handed over, and
    // the result becomes the opener's answer.
    OnOpen = [](const QString& path) {
        // The copy is the user's alone while the spreadsheet program has it.
        const QFileDevice::Permissions p = QFile::permissions(path);
        return (p & QFileDevice::ReadOwner) && !(p & (QFileDevice::ReadGroup | QFileDevice::ReadOther));
    };
    QVERIFY(Run(PeopleDocument(ExcelElement(0, 0, 0, 0, QString())), QString()));
    QCOMPARE(Opened.size(), 1);
    QVERIFY(Opened.first().startsWith(GetTempDir()));
    QVERIFY(Opened.first().endsWith(QStringLiteral("月报.xlsx")));
    // The same nine cells as in the first row of the unattended data. The file can still be read
    // here, so an interactive run leaves its copy in place for the spreadsheet program.
    QCOMPARE(ChangedCells(Opened.first()).size(), 9);
    QVERIFY(F->Services.Store.Stored.isEmpty());
    QVERIFY(F->Services.Messages().isEmpty());
}

// Both documents name the same template, and with 共享Excel模板 set to 1 they fill one copy, which is
// opened once at the end.
void TstQuerySpreadsheet::batchFillsOneSharedWorkbook()
{
    F->Services.Store.Put(QStringLiteral("DB\\文档\\一.QRY"), PeopleDocument(ExcelElement(0, 0, 0, 0, QStringLiteral("报表"))));
    // Skips the header and writes to column 2, row 5, counted from 0: the department of employee 3
    // goes to C6.
    F->Services.Store.Put(QStringLiteral("DB\\文档\\二.QRY"),
                          QueryDocument({{QStringLiteral("简单查询"), QStringLiteral("select DEPT from EMP where ID = 3")}},
                                        ExcelElement(0, 1, 2, 5, QStringLiteral("明细"))));
    RunBatchDocument(QStringLiteral("DB"),
                     {QStringLiteral("<DBT 共享对话框=\"0\" 共享Excel模板=\"1\" 回显模式=\"2\"><项目 文件名=\"任意\\文档\\一.QRY\"/>"
                                     "<项目 文件名=\"任意\\文档\\二.QRY\"/></DBT>")},
                     QStringLiteral("DB\\文档\\月末.DBT"));
    QCOMPARE(Opened.size(), 1);
    QCOMPARE(ChangedCells(Opened.first()),
             QStringList({"报表!A1=NAME", "报表!B1=PAY", "报表!A2=张三", "报表!B2=100", "报表!A3=李四", "报表!B3=200",
                          "报表!A4=王五", "报表!B4=300", "报表!A5=赵六", "明细!C6=B"}));
    // Sheet 1 is 明细, the sheet filled last.
    QCOMPARE(TXlsxReader(Opened.first()).ActiveSheet(), 1);

    // A batch that fails drops what it filled: no workbook is opened.
    Opened.clear();
    // The first document of this batch succeeds and fills the shared workbook; the second names a
    // sheet that does not exist and raises the exception.
    F->Services.Store.Put(QStringLiteral("DB\\文档\\坏.QRY"), PeopleDocument(ExcelElement(0, 0, 0, 0, QStringLiteral("汇总"))));
    QVERIFY_THROWS_EXCEPTION(Exception, RunBatchDocument(QStringLiteral("DB"),
                                                         {QStringLiteral("<DBT 共享对话框=\"0\" 共享Excel模板=\"1\" 回显模式=\"2\">"
                                                                         "<项目 文件名=\"任意\\文档\\一.QRY\"/><项目 文件名=\"任意\\文档\\坏.QRY\"/></DBT>")},
                                                         QStringLiteral("DB\\文档\\月末.DBT")));
    QVERIFY(Opened.isEmpty());
}

void TstQuerySpreadsheet::parameterWorkbookGivesMacros()
{
    // The file is written again by each test that needs it, so none depends on another having run.
    const QString workbook = Dir.filePath(QStringLiteral("参数.xlsx"));
    WriteParamWorkbook(workbook);
    F->Services.Store.Documents.insert(QStringLiteral("DB\\参数\\录入.XLSX"), FileBytes(workbook));
    QString opened;
    OnOpen = [&opened](const QString& path) {
        opened = path;
        return true;
    };
    // The quotes choose the type: single quotes give text, double quotes a date with time, and a
    // bare address takes the type from the cell. A final dot, as in 其它.B2., gives 99 the type of a
    // fraction (6) where the bare address gives 3. The sheet named there stays in force, so the B2
    // after it reads 99 and not the 12 of the first sheet.
    const QString macros = QStringLiteral("<宏>") + MacroItem("3", "text", "'B1'") + MacroItem("3", "stamp", "\"B5\"")
                           + MacroItem("3", "whole", "B2") + MacroItem("3", "fraction", "B3") + MacroItem("3", "date", "B4")
                           + MacroItem("3", "forced", "其它.B2.") + MacroItem("3", "same", "B2") + QStringLiteral("</宏>");
    TParseQuery query(QStringLiteral("DB"));
    // The document writes the extension in lower case and the store holds it in upper case; the
    // lookup must find it all the same.
    query.DocumentLines = {QueryDocument({{QStringLiteral("简单查询"), QStringLiteral("select 1 as X")},
                                          {QStringLiteral("对话框文件"), QStringLiteral("任意\\参数\\录入.xlsx")}},
                                         macros)};
    QVERIFY(query.Execute());
    // The one message asks the user to fill in the workbook and then go on.
    QCOMPARE(F->Services.Messages(), QStringList{QStringLiteral("Quillmere已经为您打开了Excel文档,请填写完整后,点击确定继续.")});
    QStringList entries;
    for (const TMacroEntry& e : query.Params().Entries())
        entries << QStringLiteral("%1 %2").arg(e.Text).arg(e.Type);
    QCOMPARE(entries, QStringList({"macro.text:中文文本 1", "macro.stamp:2024-02-29 13:45:30 11", "macro.whole:12 3",
                                   "macro.fraction:1.5 6", "macro.date:2024-02-29 3", "macro.forced:99 6", "macro.same:99 3"}));
    // The filled copy goes when the macros are read.
    QVERIFY(!opened.isEmpty());
    QVERIFY(!QFile::exists(opened));
}

void TstQuerySpreadsheet::oldWorkbookIsConverted()
{
    // The spreadsheet program's converter, played by a script that leaves an .xlsx
    // workbook where the program would: <outdir>/<input name>.xlsx.
    const QString workbook = Dir.filePath(QStringLiteral("参数.xlsx"));
    WriteParamWorkbook(workbook);
    const QString converter = Dir.filePath(QStringLiteral("convert.sh"));
    QFile script(converter);
    QVERIFY(script.open(QIODevice::WriteOnly));
    // Accepts just the expected arguments: $5 is the output folder and $6 the input. basename
    // takes off a lower-case .xls only, so the input must be given that extension for the result
    // to be called 旧.xlsx.
    script.write(QStringLiteral("#!/bin/sh\n[ \"$1 $2 $3 $4\" = \"--headless --convert-to xlsx --outdir\" ] || exit 1\n"
                                "cp '%1' \"$5/$(basename \"$6\" .xls).xlsx\"\n").arg(workbook).toUtf8());
    // Closed before it is run, since a script still open for writing may be refused by the system.
    script.close();
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    SetWorkbookConverter(converter);
    // The content starts with the bytes that mark the old format, filled up to 512 bytes. It is
    // this start, not the .XLS name, that calls for the converter.
    F->Services.Store.Documents.insert(QStringLiteral("DB\\参数\\旧.XLS"),
                                       QByteArrayLiteral("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1") + QByteArray(504, '\0'));
    TParseQuery query(QStringLiteral("DB"));
    query.DocumentLines = {QueryDocument({{QStringLiteral("简单查询"), QStringLiteral("select 1 as X")},
                                          {QStringLiteral("对话框文件"), QStringLiteral("任意\\参数\\旧.XLS")}},
                                         QStringLiteral("<宏>") + MacroItem("3", "n", "B2") + QStringLiteral("</宏>"))};
    QVERIFY(query.Execute());
    QCOMPARE(Opened.size(), 1);
    // The user gets the converted workbook, and the macro is read from it: B2 holds 12.
    QVERIFY(Opened.first().endsWith(QStringLiteral("旧.xlsx")));
    QCOMPARE(query.Params().At(0).Text, QStringLiteral("macro.n:12"));
}

// The first column names the disturbance that the test stages; the second is a part of the message
// it must lead to.
void TstQuerySpreadsheet::parameterWorkbookProblems_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("message");
    QTest::newRow("deleted by the user") << "delete" << "Excel 文档 [录入.xlsx] 已经被删除, 不能读取参数.";
    QTest::newRow("left open") << "lock" << "Excel 文档 [录入.xlsx] 仍在电子表格程序中打开. 请保存并关闭它, 然后重新执行.";
    QTest::newRow("no spreadsheet program") << "refuse" << "不能打开电子表格程序.";
    QTest::newRow("a sheet the workbook lacks") << "sheet" << "工作表 [汇总] 不存在.";
    // XFD is the last column of an .xlsx sheet, so XFE is the first one past it.
    QTest::newRow("an address past the sheet") << "address" << "单元格地址 [XFE1] 无效.";
    QTest::newRow("an old binary workbook without a converter") << "old" << "本机没有能转换它的电子表格程序";
}

void TstQuerySpreadsheet::parameterWorkbookProblems()
{
    QFETCH(QString, what);
    QFETCH(QString, message);
    const QString workbook = Dir.filePath(QStringLiteral("参数.xlsx"));
    WriteParamWorkbook(workbook);
    QByteArray content = FileBytes(workbook);
    // Same name, other content: the remaining rows keep an .xlsx workbook under the .XLS name and
    // need no converter.
    if (what == u"old")
        content = QByteArrayLiteral("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1") + QByteArray(504, '\0');
    F->Services.Store.Documents.insert(QStringLiteral("DB\\参数\\录入.XLS"), content);
    SetWorkbookConverter(QString());
    // Runs while the copy is with the user, between opening and reading, which is when these
    // problems arise.
    OnOpen = [what](const QString& path) {
        if (what == u"delete")
            QFile::remove(path);
        if (what == u"lock") {
            // A file such as .~lock.录入.xlsx# beside the copy is the sign that the program still
            // has it open. It stays there, empty, after the object is gone.
            QFile lock(QFileInfo(path).dir().filePath(QStringLiteral(".~lock.") + QFileInfo(path).fileName() + u'#'));
            lock.open(QIODevice::WriteOnly);
        }
        return what != u"refuse";
    };
    const QString reference = what == u"sheet" ? QStringLiteral("汇总.B2") : what == u"address" ? QStringLiteral("XFE1") : QStringLiteral("B2");
    const QString document = QueryDocument({{QStringLiteral("简单查询"), QStringLiteral("select 1 as X")},
                                            {QStringLiteral("对话框文件"), QStringLiteral("任意\\参数\\录入.XLS")}},
                                           QStringLiteral("<宏>") + MacroItem("3", "m", reference) + QStringLiteral("</宏>"));
    QString raised;
    // A problem may come as an exception or as a message to the user. Both ways are taken, and the
    // text is then checked alike.
    try {
        QVERIFY(!Run(document, QString()));
    } catch (const Exception& e) {
        raised = e.Message();
    }
    const QString said = raised.isEmpty() ? F->Services.Messages().join(u'\n') : raised;
    QVERIFY2(said.contains(message), qPrintable(said));
    // The query must not get as far as showing a result.
    QVERIFY(F->Services.Browsers.Queries.empty());
    // No copy of the workbook stays behind.
    for (const QString& file : TempFolderFiles())
        QVERIFY2(!file.endsWith(QStringLiteral(".xlsx")) && !file.endsWith(QStringLiteral(".xls")), qPrintable(file));
}

// An empty content keeps the good template that init() stored, so the row's fault lies in the
// excel element alone.
void TstQuerySpreadsheet::badTemplatesEndTheRunWithoutOutput_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("excel");
    QTest::addColumn<QString>("message");
    const QString plain = ExcelElement(0, 0, 0, 0, QString());
    QTest::newRow("not a workbook") << QByteArray("NAME,PAY\n") << plain << "不是 Excel 工作簿 (.xlsx) 文件.";
    QTest::newRow("a sheet the workbook lacks") << QByteArray() << ExcelElement(0, 0, 0, 0, QStringLiteral("汇总")) << "工作表 [汇总] 不存在.";
    // Sheet rows are numbered from 1 in addresses, so A0 names no cell.
    QTest::newRow("a cell address past the sheet")
        << QByteArray() << ExcelElement(0, 0, 0, 0, QString(), CellItem(QStringLiteral("NAME"), QStringLiteral("A0"))) << "单元格地址 [A0] 无效.";
    // Row 1048574, counted from 0, is row 1048575. The header fits there and the first record in
    // row 1048576, the last of the sheet; the second record has no row left.
    QTest::newRow("a table past the last row") << QByteArray() << ExcelElement(0, 0, 0, 1048574, QString()) << "表格超出了工作表的范围.";
    QTest::newRow("a record number that is no number")
        << QByteArray() << ExcelElement(0, 0, 0, 0, QString(), CellItem(QStringLiteral("NAME.x"), QStringLiteral("A1"))) << "[x] 不是有效的整数.";
}

void TstQuerySpreadsheet::badTemplatesEndTheRunWithoutOutput()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, excel);
    QFETCH(QString, message);
    // Takes the place of the good template for this data row; init() puts that back for the next
    // one.
    if (!content.isEmpty())
        F->Services.Store.Documents.insert(TemplatePath.toUpper(), content);
    const QStringList tempBefore = TempFolderFiles();
    try {
        Run(PeopleDocument(excel));
        QFAIL("the run went through");
    } catch (const Exception& e) {
        // Compares the end of the message, so that text in front of it does not matter.
        QVERIFY2(e.Message().endsWith(message), qPrintable(e.Message()));
    }
    // The fault may come up after the copy has been made, so both places are checked: nothing
    // stored, and no file left behind in the temporary folder.
    QVERIFY(F->Services.Store.Stored.isEmpty());
    QCOMPARE(TempFolderFiles(), tempBefore);
}

// Runs without a GUI application object, which is enough because opening files is replaced by a
// function.
QTEST_GUILESS_MAIN(TstQuerySpreadsheet)
#include "tst_queryspreadsheet.moc"
