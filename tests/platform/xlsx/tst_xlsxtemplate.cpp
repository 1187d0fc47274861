/*
 * Saves workbooks made from templates into a temporary folder and checks them by reading them
 * back. Values and row sources go into a TXlsxTemplate, Save writes the file, then a TXlsxReader
 * gives the cell values and a TXlsxPackage the raw sheet XML; openpyxl gives a second opinion
 * where it can be run. Other tests feed bad files, positions and addresses and compare the error
 * messages, or call the formula function directly. Calls count rows and columns from 0 and cell
 * names from 1, so (0, 2, 1) is cell B3 of the first sheet.
 */
#include "support/XlsxFixtures.h"
#include "platform/base/Exception.h"
#include "platform/xlsx/XlsxAddress.h"
#include "platform/xlsx/XlsxFormula.h"
#include "platform/xlsx/XlsxPackage.h"
#include "platform/xlsx/XlsxReader.h"
#include "platform/xlsx/XlsxTemplate.h"
#include "platform/xlsx/XlsxXml.h"
#include "platform/xlsx/XlsxZipWriter.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QScopeGuard>
#include <csignal>
#include <sys/resource.h>

Q_DECLARE_METATYPE(TXlsxValue::TKind)

namespace {

// Rows made on demand: "行<n>", n, n / 4, a date n days after 2000-01-01, and a
// Chinese text, for n from 1.
class TCountingRows : public TXlsxRowSource {
public:
    explicit TCountingRows(int count) : FCount(count) {}
    bool NextRow(QList<TXlsxValue>& cells) override
    {
        // FNext is the number of the next row, so a count of 0 gives no row, and a call after the
        // end returns false again with the cells untouched.
        if (FNext > FCount)
            return false;
        const int n = FNext++;
        // 36526 is the serial day of 2000-01-01. The remainder starts the dates over at multiples
        // of 3000: row 3000 has 2000-01-01 itself, row 3001 the day after.
        cells = {TXlsxValue::OfText(QStringLiteral("行%1").arg(n)), TXlsxValue::OfNumber(n), TXlsxValue::OfNumber(n / 4.0),
                 TXlsxValue::OfDateTime(36526 + n % 3000), TXlsxValue::OfText(QStringLiteral("说明"))};
        return true;
    }

private:
    int FCount;
    int FNext = 1;
};

class TListRows : public TXlsxRowSource {
public:
    explicit TListRows(QList<QList<TXlsxValue>> rows) : FRows(std::move(rows)) {}
    bool NextRow(QList<TXlsxValue>& cells) override
    {
        // Rows are taken from the front and removed, so a source serves one pass; a second would
        // find it empty.
        if (FRows.isEmpty())
            return false;
        cells = FRows.takeFirst();
        return true;
    }

private:
    QList<QList<TXlsxValue>> FRows;
};

// The attributes of one cell of a sheet part, as "s=… t=…" ("missing" when absent).
QString CellAttributes(const TXlsxPackage& package, int sheet, const char* ref)
{
    pugi::xml_document document;
    XlsxXml::Parse(document, package.Read(package.Sheets()[sheet].Part), QString());
    const pugi::xpath_node cell = document.select_node(QStringLiteral("//c[@r='%1']").arg(QLatin1String(ref)).toUtf8().constData());
    if (!cell)
        return QStringLiteral("missing");
    // An absent attribute gives an empty text, so a plain number cell of style 5 reads "s=5 t=".
    return QStringLiteral("s=%1 t=%2").arg(QString::fromUtf8(cell.node().attribute("s").value()),
                                             QString::fromUtf8(cell.node().attribute("t").value()));
}

// A one-sheet workbook, as a spreadsheet program writes a formula filled down: A1:A5
// hold 1 to 5; B1:B5 one shared formula "A1*10" (its text in B1 alone), C1:C3 one
// shared formula "B1+$A$1", D1:D3 one shared formula "\"A1\"&A1"; B7 sums B1:B5.
void WriteSharedFormulaTemplate(const QString& path)
{
    QByteArray rows;
    for (int r = 1; r <= 5; ++r) {
        rows += QStringLiteral("<row r=\"%1\"><c r=\"A%1\"><v>%1</v></c>").arg(r).toUtf8();
        // The rows below the first hold just the group number and a stored result, 30 for B3: a
        // reader has to derive A3*10 from the text in B1.
        rows += r == 1 ? QByteArray("<c r=\"B1\"><f t=\"shared\" ref=\"B1:B5\" si=\"0\">A1*10</f><v>10</v></c>")
                       : QStringLiteral("<c r=\"B%1\"><f t=\"shared\" si=\"0\"/><v>%2</v></c>").arg(r).arg(r * 10).toUtf8();
        // Both groups end at row 3. The formula in D has A1 once in quotes and once as a
        // reference, so moving it must tell the two apart.
        if (r == 1)
            rows += "<c r=\"C1\"><f t=\"shared\" ref=\"C1:C3\" si=\"1\">B1+$A$1</f><v>11</v></c>"
                    "<c r=\"D1\" t=\"str\"><f t=\"shared\" ref=\"D1:D3\" si=\"2\">\"A1\"&amp;A1</f><v>A11</v></c>";
        else if (r <= 3)
            rows += QStringLiteral("<c r=\"C%1\"><f t=\"shared\" si=\"1\"/><v>0</v></c><c r=\"D%1\" t=\"str\"><f t=\"shared\" si=\"2\"/><v></v></c>")
                        .arg(r).toUtf8();
        rows += "</row>";
    }
    // An ordinary formula outside the groups; its stored result is 10 + 20 + 30 + 40 + 50 = 150.
    rows += "<row r=\"7\"><c r=\"B7\"><f>SUM(B1:B5)</f><v>150</v></c></row>";
    TXlsxZipWriter zip(path);
    zip.Add(QStringLiteral("[Content_Types].xml"), R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/><Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/><Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/></Types>)");
    zip.Add(QStringLiteral("_rels/.rels"), R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>)");
    zip.Add(QStringLiteral("xl/workbook.xml"), R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets><sheet name="计算" sheetId="1" r:id="rId1"/></sheets></workbook>)");
    zip.Add(QStringLiteral("xl/_rels/workbook.xml.rels"), R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/><Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/></Relationships>)");
    zip.Add(QStringLiteral("xl/styles.xml"), R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><fonts count="1"><font><sz val="11"/><name val="Calibri"/></font></fonts><fills count="2"><fill><patternFill patternType="none"/></fill><fill><patternFill patternType="gray125"/></fill></fills><borders count="1"><border><left/><right/><top/><bottom/><diagonal/></border></borders><cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs><cellXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/></cellXfs></styleSheet>)");
    zip.Add(QStringLiteral("xl/worksheets/sheet1.xml"), R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)" + rows + "</sheetData></worksheet>");
    zip.Finish();
}

// Gives the highest resident memory of the process so far, which Linux counts in kilobytes. It
// does not fall when memory is freed, so a caller compares the figures from before and after a
// step.
long PeakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

// Qt Test calls a slot's _data partner first and then the slot once per data row. The tests share
// one folder, so their files need different names.
class TstXlsxTemplate : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QVERIFY(Dir.isValid()); }
    void templateFormattingSurvives();
    void readsTypedCells_data();
    void readsTypedCells();
    void textCellsReadBackAsWritten_data();
    void textCellsReadBackAsWritten();
    void bigTableIsStreamed();
    void failedWriteOfABigTableLeavesNoFile();
    void addresses_data();
    void addresses();
    void badInputLeavesNoFile_data();
    void badInputLeavesNoFile();
    void sharedFormulasOutliveTheirFirstCell();
    void formulaMovesWithItsCell_data();
    void formulaMovesWithItsCell();

private:
    QTemporaryDir Dir;
};

// Fills a single cell, a table and a second sheet. The reader checks the values and the sheet XML
// the formats; openpyxl then checks both, since a mistake shared by the writer and the reader here
// would not show otherwise.
void TstXlsxTemplate::templateFormattingSurvives()
{
    const QString templ = Dir.filePath(QStringLiteral("模板.xlsx"));
    const QString out = Dir.filePath(QStringLiteral("结果.xlsx"));
    WriteReportTemplate(templ);
    TXlsxTemplate book(templ);
    QCOMPARE(book.SheetNames(), QStringList({QStringLiteral("报表"), QStringLiteral("明细")}));
    book.SetCell(0, 1, 0, TXlsxValue::OfText(QStringLiteral("小计 <&>")));
    // The rows hold what is easily lost: digits that must stay text, blanks at both ends, a date
    // (45351 is 2024-02-29) and an empty cell in C5.
    book.AddTable(0, 2, 0, std::make_unique<TListRows>(QList<QList<TXlsxValue>>{
        {TXlsxValue::OfText(QStringLiteral("张三")), TXlsxValue::OfNumber(100), TXlsxValue::OfNumber(1.5), TXlsxValue::OfNumber(7)},
        {TXlsxValue::OfText(QStringLiteral("007")), TXlsxValue::OfNumber(200), TXlsxValue::OfDateTime(45351), TXlsxValue::OfNumber(8)},
        {TXlsxValue::OfText(QStringLiteral(" 空格 ")), TXlsxValue::OfNumber(300), TXlsxValue(), TXlsxValue::OfNumber(9)}}));
    book.SelectSheet(1);
    book.SetCell(1, 1, 0, TXlsxValue::OfNumber(42));
    book.Save(out);

    TXlsxReader reader(out);
    QCOMPARE(reader.ActiveSheet(), 1);
    QStringList texts;
    // Twelve rows reach from the title in A1 to the note in A12. D10 reads 0 although B3:B5 add up
    // to 600, because the reader gives a formula's stored result and does not calculate.
    for (int row = 0; row < 12; ++row) {
        QStringList line;
        for (int col = 0; col < 4; ++col)
            line << reader.Cell(0, row, col).ToText();
        texts << line.join(u'|');
    }
    QCOMPARE(texts, QStringList({"标题|||", "小计 <&>|||", "张三|100|1.5|7", "007|200|2024-02-29|8", " 空格 |300||9",
                                 "|||", "|||", "|||", "|||", "|||0", "|||", "备注|||"}));
    QCOMPARE(reader.Cell(0, 3, 0).Kind, TXlsxValue::Text);
    QCOMPARE(reader.Cell(1, 0, 0).ToText(), QStringLiteral("其它"));
    QCOMPARE(reader.Cell(1, 1, 0).ToText(), QStringLiteral("42"));

    // The data row keeps the template's formats; a row below it takes the column's.
    const TXlsxPackage before(templ), after(out);
    // The part before the blank is the style index alone; the type after it may change with the
    // value written.
    for (const char* ref : {"A1", "A3", "B3", "C3", "D10", "A12"})
        QCOMPARE(CellAttributes(after, 0, ref).section(u' ', 0, 0), CellAttributes(before, 0, ref).section(u' ', 0, 0));
    const QByteArray sheet = after.Read(after.Sheets()[0].Part);
    const QRegularExpressionMatch columnD = QRegularExpression(QStringLiteral("<col min=\"4\" max=\"4\"[^>]* style=\"(\\d+)\"")).match(QString::fromUtf8(sheet));
    QVERIFY(columnD.hasMatch());
    // The whole text is compared here: the column's style, and no type, as these cells hold plain
    // numbers.
    for (const char* ref : {"D3", "D4", "D5"})
        QCOMPARE(CellAttributes(after, 0, ref), QStringLiteral("s=%1 t=").arg(columnD.captured(1)));
    QVERIFY(sheet.contains("<mergeCell ref=\"A1:C1\""));
    QVERIFY(sheet.contains("SUM(B3:B100)"));
    // Sheet 1 was selected above, so the first sheet must lose its mark; two marked sheets would
    // open as a group.
    QVERIFY(!sheet.contains("tabSelected"));

    QString why;
    // C3 and C4 show the two sources of a format: 1.5 in C3 has the template's fill, border and
    // 0.00, while the date in C4, a row lower, has neither fill nor border but gets a date format,
    // without which it would show as a bare number.
    const QStringList seen = RunOpenpyxl(QStringLiteral(R"(
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb['报表']
print(wb.active.title)
print(ws['A1'].value, ws['A1'].font.b, ws.merged_cells.ranges[0].coord)
for ref in ('A3', 'B3', 'C3', 'C4'):
    c = ws[ref]
    print(ref, repr(c.value), c.fill.fgColor.rgb, c.border.left.style, c.number_format)
print(ws['D5'].value, ws['D5'].number_format, ws['D10'].value, ws.column_dimensions['B'].width)
print(wb['明细']['A1'].value, wb['明细']['A1'].font.i, wb['明细']['A2'].value)
)"),
                                         {out}, why);
    // No output means that openpyxl gave no answer, with the reason in why; the checks above have
    // passed by then.
    if (seen.isEmpty())
        QSKIP(qPrintable(why));
    QCOMPARE(seen, QStringList({"明细", "标题 True A1:C1", "A3 '张三' FFFFFF00 thin General", "B3 100 FFFFFF00 thin General",
                                "C3 1.5 FFFFFF00 thin 0.00", "C4 datetime.datetime(2024, 2, 29, 0, 0) 00000000 None mm-dd-yy",
                                "9 0.0 =SUM(B3:B100) 30.7109375", "其它 True 42"}));
}

// The first column is the row within column B, counted from 0. Several cases guard the choice
// between number and date, which the cell's format decides: 45000 taken for a date would be
// 2023-03-15.
void TstXlsxTemplate::readsTypedCells_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<TXlsxValue::TKind>("kind");
    QTest::addColumn<QString>("text");
    QTest::newRow("shared string") << 0 << TXlsxValue::Text << "中文文本";
    QTest::newRow("whole number") << 1 << TXlsxValue::Number << "12";
    QTest::newRow("fraction") << 2 << TXlsxValue::Number << "1.5";
    QTest::newRow("date") << 3 << TXlsxValue::DateTime << "2024-02-29";
    QTest::newRow("date and time") << 4 << TXlsxValue::DateTime << "2024-02-29 13:45:30";
    QTest::newRow("time of day") << 5 << TXlsxValue::DateTime << "12:00:00";
    QTest::newRow("date with Chinese words") << 6 << TXlsxValue::DateTime << "2024-02-29";
    QTest::newRow("quoted letters are no date") << 7 << TXlsxValue::Number << "3.25";
    QTest::newRow("boolean") << 8 << TXlsxValue::Boolean << "TRUE";
    QTest::newRow("formula's text result") << 9 << TXlsxValue::Text << "ab";
    QTest::newRow("empty") << 10 << TXlsxValue::Empty << "";
    QTest::newRow("scientific is no date") << 11 << TXlsxValue::Number << "12345";
    QTest::newRow("colour is no date") << 12 << TXlsxValue::Number << "45000";
}

void TstXlsxTemplate::readsTypedCells()
{
    QFETCH(int, row);
    QFETCH(TXlsxValue::TKind, kind);
    QFETCH(QString, text);
    const QString path = Dir.filePath(QStringLiteral("参数.xlsx"));
    // The first data row makes the workbook and the later ones reuse it, which works because the
    // test just reads it.
    if (!QFile::exists(path))
        WriteParamWorkbook(path);
    TXlsxReader reader(path);
    QCOMPARE(reader.ActiveSheet(), reader.SheetIndex(QStringLiteral("参数")));
    const TXlsxValue value = reader.Cell(reader.ActiveSheet(), row, 1);
    QCOMPARE(value.Kind, kind);
    QCOMPARE(value.ToText(), text);
}

// Holds the text put in and the text expected back. They differ where a text has control
// characters that XML forbids or is longer than 32767 UTF-16 units.
void TstXlsxTemplate::textCellsReadBackAsWritten_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("read");
    QTest::newRow("markup") << "<a href=\"x\">&amp;</a>" << "<a href=\"x\">&amp;</a>";
    QTest::newRow("Chinese") << "客户名称 北京" << "客户名称 北京";
    QTest::newRow("two-byte letters") << "café Straße" << "café Straße";
    QTest::newRow("beyond the basic plane") << "表😀𠀀" << "表😀𠀀";
    // The literal is split after \x01 because the b would be read as another hex digit. Both
    // control characters vanish; the tab, which XML allows, stays.
    QTest::newRow("control characters") << QStringLiteral("a\x01" "b\tc\x1f") << "ab\tc";
    // The limit counts UTF-16 units, not bytes: 20000 of the first letter and 12767 of the second
    // are kept, 78301 bytes in UTF-8.
    const QString letters = QString(20000, u'é') + QString(20000, u'字');
    QTest::newRow("past the most a cell holds") << letters << letters.left(32767);
    // The cut falls between the halves of a pair: the half left goes as UTF-8 does.
    const QString pairAtCut = QString(32766, u'a') + QStringLiteral("😀");
    // 32766 letters and one pair make 32768 units, so the cut leaves half a pair. That half has no
    // valid UTF-8 form, and the way through toUtf8 and back puts Qt's substitute into the expected
    // text.
    QTest::newRow("a pair across the cut") << pairAtCut << QString::fromUtf8(pairAtCut.left(32767).toUtf8());
}

// Every text of a table is encoded as it is written: what a reader reads back is
// the text, cut at the most a cell holds.
void TstXlsxTemplate::textCellsReadBackAsWritten()
{
    QFETCH(QString, text);
    QFETCH(QString, read);
    const QString templ = Dir.filePath(QStringLiteral("文本模板.xlsx"));
    const QString out = Dir.filePath(QStringLiteral("文本.xlsx"));
    WriteReportTemplate(templ);
    TXlsxTemplate book(templ);
    // The table starts at B21, below the template's note in A12. The short text in C21 shows that
    // a long or cut text leaves its neighbour intact.
    book.AddTable(0, 20, 1, std::make_unique<TListRows>(QList<QList<TXlsxValue>>{
        {TXlsxValue::OfText(text), TXlsxValue::OfText(QStringLiteral("后"))}}));
    book.Save(out);
    TXlsxReader reader(out);
    QCOMPARE(reader.Cell(0, 20, 1).Str, read);
    QCOMPARE(reader.Cell(0, 20, 2).Str, QStringLiteral("后"));
}

// Saves 400000 rows, reads them back and limits how far the peak memory may rise meanwhile. The
// scan by the reader lies inside the measured span too.
void TstXlsxTemplate::bigTableIsStreamed()
{
    const QString templ = Dir.filePath(QStringLiteral("大模板.xlsx"));
    const QString out = Dir.filePath(QStringLiteral("大.xlsx"));
    WriteReportTemplate(templ);
    const int rows = 400000;
    const long peakBefore = PeakKilobytes();
    {
        TXlsxTemplate book(templ);
        book.AddTable(0, 2, 0, std::make_unique<TCountingRows>(rows));
        book.Save(out);
    }
    int seen = 0;
    int lastRow = 0;
    QStringList last;
    TXlsxReader reader(out);
    reader.ScanRows(0, [&](int row, const QList<TXlsxValue>& cells) {
        ++seen;
        lastRow = row;
        // Keeps the texts of one row at a time, so that the test itself adds no growth to the
        // peak.
        last.clear();
        for (const TXlsxValue& c : cells)
            last << c.ToText();
        return true;
    });
    // The template's rows 1 and 12 lie among the table's; D10's formula is covered.
    QCOMPARE(seen, rows + 1);
    // The table starts at index 2, so its last row is 2 + 400000 - 1 = 400001. The count above
    // comes to the same figure another way: the table's rows and the title row, with the blank row
    // 2 not reported.
    QCOMPARE(lastRow, rows + 1);
    // 400000 leaves 1000 when divided by 3000, and 1000 days after 2000-01-01 is 2002-09-27.
    QCOMPARE(last, QStringList({QStringLiteral("行%1").arg(rows), QString::number(rows), QString::number(rows / 4.0),
                                QStringLiteral("2002-09-27"), QStringLiteral("说明")}));
    // Rows never pile up: a document of the table would take hundreds of megabytes.
    // (The address sanitizer keeps freed memory in quarantine, so the peak says
    // nothing there.)
#ifndef __SANITIZE_ADDRESS__
    QVERIFY2(PeakKilobytes() - peakBefore < 80 * 1024, qPrintable(QString::number(PeakKilobytes() - peakBefore)));
#else
    Q_UNUSED(peakBefore);
#endif
}

// The sheet is written on while its next rows are made: a write that fails there
// (the file may grow no further) ends the save with its message, and no file.
void TstXlsxTemplate::failedWriteOfABigTableLeavesNoFile()
{
    const QString templ = Dir.filePath(QStringLiteral("满模板.xlsx"));
    const QString out = Dir.filePath(QStringLiteral("满.xlsx"));
    WriteReportTemplate(templ);
    TXlsxTemplate book(templ);
    book.AddTable(0, 2, 0, std::make_unique<TCountingRows>(400000));
    rlimit before{};
    QVERIFY(getrlimit(RLIMIT_FSIZE, &before) == 0);
    // By default this signal ends the process at the size limit; when it is ignored, the write
    // returns an error instead, which Save can turn into an exception.
    const auto sigxfsz = std::signal(SIGXFSZ, SIG_IGN);
    // Stands before the limit is lowered because a failed QVERIFY returns at once. Limit and
    // signal handling belong to the whole process and would upset the tests that follow.
    const auto restore = qScopeGuard([&] {
        setrlimit(RLIMIT_FSIZE, &before);
        std::signal(SIGXFSZ, sigxfsz);
    });
    // The copy keeps the hard limit: an ordinary process may raise its soft limit up to the hard
    // one again, but not a hard limit once lowered.
    rlimit small = before;
    small.rlim_cur = 512 * 1024;
    QVERIFY(setrlimit(RLIMIT_FSIZE, &small) == 0);
    // Stays empty if Save does not throw, and then the check of its beginning fails.
    QString message;
    try {
        book.Save(out);
    } catch (const Exception& e) {
        message = e.Message();
    }
    QVERIFY2(message.startsWith(QStringLiteral("不能写入 Excel 文件 [")), qPrintable(message));
    QVERIFY(!QFile::exists(out));
}

// A row of -1 marks an address that must be refused.
void TstXlsxTemplate::addresses_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("col");
    QTest::newRow("plain") << "B3" << 2 << 1;
    // Letters count in base 26 from A = 1: AB is 1 * 26 + 2 = 28, so 27 when counted from 0.
    QTest::newRow("absolute, lower case") << "$ab$10" << 9 << 27;
    // XFD is 24 * 676 + 6 * 26 + 4 = 16384, the last column.
    QTest::newRow("last cell") << "XFD1048576" << 1048575 << 16383;
    // In turn: row 0, a column and a row one too far, a range, the parts reversed, nothing, no row
    // number, and a sheet name in front.
    for (const char* bad : {"A0", "XFE1", "A1048577", "B3:C4", "3B", "", "B", "Sheet1!B3"})
        QTest::newRow(bad) << bad << -1 << -1;
}

void TstXlsxTemplate::addresses()
{
    QFETCH(QString, address);
    QFETCH(int, row);
    QFETCH(int, col);
    if (row < 0) {
        try {
            ParseCellAddress(address);
            QFAIL("accepted");
        } catch (const Exception& e) {
            QCOMPARE(e.Message(), QStringLiteral("单元格地址 [%1] 无效.").arg(address));
        }
        return;
    }
    const TXlsxCell cell = ParseCellAddress(address);
    QCOMPARE(cell.Row, row);
    QCOMPARE(cell.Col, col);
    // The way back gives capitals without dollar signs: $ab$10 becomes AB10.
    QCOMPARE(XlsxCellName(row, col), address.toUpper().remove(u'$'));
}

void TstXlsxTemplate::badInputLeavesNoFile_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("message");
    QTest::newRow("not a workbook") << "text" << "不是 Excel 工作簿 (.xlsx) 文件.";
    QTest::newRow("a missing file") << "missing" << "不存在或不能读取.";
    QTest::newRow("a sheet the workbook lacks") << "sheet" << "工作表 [汇总] 不存在.";
    QTest::newRow("a table past the last row") << "rows" << "表格超出了工作表的范围.";
    QTest::newRow("a table past the last column") << "columns" << "表格超出了工作表的范围.";
}

// Expects an exception and no output file whichever step refuses the input: the constructor, the
// sheet lookup, AddTable or Save. The word in what picks the case and also names the files.
void TstXlsxTemplate::badInputLeavesNoFile()
{
    QFETCH(QString, what);
    QFETCH(QString, message);
    const QString templ = Dir.filePath(what + QStringLiteral(".xlsx"));
    const QString out = Dir.filePath(what + QStringLiteral("-out.xlsx"));
    if (what == u"text") {
        QFile file(templ);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("ID,NAME\n1,x\n");
    } else if (what != u"missing") {
        WriteReportTemplate(templ);
    }
    try {
        TXlsxTemplate book(templ);
        if (what == u"sheet")
            book.SheetIndex(QStringLiteral("汇总"));
        // Rows at limit - 2 and limit - 1 still fit, so the third row is the first one outside.
        if (what == u"rows")
            book.AddTable(0, XlsxRowLimit - 2, 0, std::make_unique<TCountingRows>(3));
        // The source gives five cells a row: three fit in the last columns and two fall outside.
        if (what == u"columns")
            book.AddTable(0, 0, XlsxColLimit - 3, std::make_unique<TCountingRows>(3));
        book.Save(out);
        QFAIL("no error");
    } catch (const Exception& e) {
        QVERIFY2(e.Message().endsWith(message), qPrintable(e.Message()));
    }
    QVERIFY(!QFile::exists(out));
}

// Values written over the first cells of shared formulas (by a cell and by a
// table): the cells below keep their formulas, moved to their places, as a
// spreadsheet program reads them; shared formulas left whole stay shared.
void TstXlsxTemplate::sharedFormulasOutliveTheirFirstCell()
{
    const QString templ = Dir.filePath(QStringLiteral("共享公式.xlsx"));
    const QString out = Dir.filePath(QStringLiteral("共享公式结果.xlsx"));
    WriteSharedFormulaTemplate(templ);
    TXlsxTemplate book(templ);
    // B1 and D1 hold the texts of their groups, so overwriting them takes the formula away from
    // the cells below. The group in column C is left alone for comparison.
    book.SetCell(0, 0, 1, TXlsxValue::OfNumber(99));
    book.AddTable(0, 0, 3, std::make_unique<TListRows>(QList<QList<TXlsxValue>>{{TXlsxValue::OfText(QStringLiteral("表"))}}));
    book.Save(out);

    QString why;
    const QStringList seen = RunOpenpyxl(QStringLiteral(R"(
import sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).active
for ref in ('B1', 'B2', 'B3', 'B5', 'B7', 'C1', 'C3', 'D1', 'D2', 'D3'):
    print(ref, ws[ref].value)
)"),
                                         {out}, why);
    if (seen.isEmpty())
        QSKIP(qPrintable(why));
    // B2 comes from A1*10 moved down one row. In C3 the part $A$1 stays, and in D2 the quoted A1
    // stays while the reference becomes A2.
    QCOMPARE(seen, QStringList({"B1 99", "B2 =A2*10", "B3 =A3*10", "B5 =A5*10", "B7 =SUM(B1:B5)", "C1 =B1+$A$1",
                                "C3 =B3+$A$1", "D1 表", "D2 =\"A1\"&A2", "D3 =\"A1\"&A3"}));
    // The group whose first cell stayed is still one shared formula.
    TXlsxPackage written(out);
    const QByteArray sheet = written.Read(written.Sheets()[0].Part);
    QVERIFY(sheet.contains("<f t=\"shared\" ref=\"C1:C3\" si=\"1\">B1+$A$1</f>"));
    // With its first cell gone, group 0 has no text left to refer to, so no cell may still name
    // it.
    QVERIFY(!sheet.contains("si=\"0\""));
}

void TstXlsxTemplate::formulaMovesWithItsCell_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("cols");
    QTest::addColumn<QString>("moved");
    QTest::newRow("relative") << "A1*10" << 2 << 1 << "B3*10";
    // Three down and two right: the dollar sign holds the column in $A4 and the row in C$1.
    QTest::newRow("absolute parts stay") << "$A1+A$1+$A$1" << 3 << 2 << "$A4+C$1+$A$1";
    QTest::newRow("range") << "SUM(A1:B2)" << 1 << 0 << "SUM(A2:B3)";
    // A whole column follows just the shift in columns and a whole row just the shift in rows.
    QTest::newRow("whole columns and rows") << "SUM(A:A)+SUM(1:2)" << 1 << 1 << "SUM(B:B)+SUM(2:3)";
    QTest::newRow("other sheet") << "Sheet2!A1+'其 它'!B2" << 1 << 0 << "Sheet2!A2+'其 它'!B3";
    // Q1 would pass for a cell, but the exclamation mark makes it a sheet name.
    QTest::newRow("sheet named like a cell") << "Q1!A1" << 1 << 0 << "Q1!A2";
    // A doubled quote is a quote inside the text and does not end it, so the 2 after it is still
    // text.
    QTest::newRow("text stays") << "\"A1\"&A1&\"B\"\"2\"" << 1 << 0 << "\"A1\"&A2&\"B\"\"2\"";
    // LOG10 is also a possible cell name; the bracket after it makes it a function.
    QTest::newRow("functions and names stay") << "LOG10(A1)+ATAN2(B1,1)+TRUE+_xlfn.STDEV(A1)" << 1 << 0
                                              << "LOG10(A2)+ATAN2(B2,1)+TRUE+_xlfn.STDEV(A2)";
    // The E3 inside 1.5E3 is an exponent, not a cell.
    QTest::newRow("numbers stay") << "A1*1.5E3+2" << 1 << 0 << "A2*1.5E3+2";
    QTest::newRow("structured reference stays") << "SUM(表1[金额])+A1" << 1 << 0 << "SUM(表1[金额])+A2";
    // A1 moved up would lie in row 0 and becomes an error, while B2 beside it still moves to B1.
    QTest::newRow("off the sheet") << "A1+B2" << -1 << 0 << "#REF!+B1";
    QTest::newRow("last column") << "XFD1" << 0 << 1 << "#REF!";
}

void TstXlsxTemplate::formulaMovesWithItsCell()
{
    QFETCH(QString, formula);
    QFETCH(int, rows);
    QFETCH(int, cols);
    QFETCH(QString, moved);
    QCOMPARE(ShiftXlsxFormula(formula, rows, cols), moved);
}

QTEST_GUILESS_MAIN(TstXlsxTemplate)
#include "tst_xlsxtemplate.moc"
