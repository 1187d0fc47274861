/*
 * Checks how posted form values become typed run parameters and time conditions, how a finished
 * query becomes a workbook download or HTML, and how uploaded workbooks are read. The time list
 * and form post tests call their readers directly, with a fixed current day and no database. The
 * tests that need a result build a document, run it on a temporary people table through Run, and
 * hand the query to the writer under test. Workbook output is then read back and compared with the
 * template, which has to be written before the first test runs. HTML output is compared with what
 * the individual writers give for the same result set.
 */
#include "support/QueryTestKit.h"
#include "support/XlsxFixtures.h"
#include "core/common/db/TempFiles.h"
#include "core/query/ParseQuery.h"
#include "core/query/QueryHeader.h"
#include "core/query/QueryXml.h"
#include "platform/base/Exception.h"
#include "platform/data/DataSet.h"
#include "platform/xlsx/XlsxReader.h"
#include "web/html/HtmlListWriter.h"
#include "web/html/HtmlRecordCards.h"
#include "web/html/HtmlTableWriter.h"
#include "web/query/ExcelResult.h"
#include "web/query/HtmlResult.h"
#include "web/query/PostedQueryValues.h"
#include "web/query/PostedTimeList.h"
#include "core/forms/document/FormDocument.h"
#include "web/query/UploadedWorkbook.h"

#include <QFile>
#include <QTest>

// The web's side of query runs: posted time lists made into conditions, typed
// posted parameters, workbook downloads and uploaded parameter workbooks.
class TstWebQuery : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this slot once before the tests and runs none of them if it fails. A slot
    // ending in _data is not a test itself; it supplies the rows for the slot of the same name.
    void initTestCase();
    void timeLists_data();
    void timeLists();
    void badTimeEntries_data();
    void badTimeEntries();
    void postedParametersStayTypedAndSecret();
    void postedValuesKeepTheirPlaces();
    void excelDownloads_data();
    void excelDownloads();
    void downloadIsAnAttachmentThatLeavesNoFile();
    void tableBeyondTheSheetIsRefused();
    void uploadedWorkbookIsKnownByItsBytes();
    void htmlResults_data();
    void htmlResults();

private:
    // Runs a document on the people table with the parameters.
    std::unique_ptr<TParseQuery> Run(TEmpDatabase& db, const QString& document, const TParamList& params = {});
    // Every non-empty cell of the workbook, "sheet!A1=text", that the template lacks.
    QStringList ChangedCells(const QString& workbook);

    // Holds the template and the workbooks the tests write, and deletes them with the test object.
    // It is apart from the temporary folder whose listing the download tests compare.
    QTemporaryDir Dir;
    // Set once in initTestCase. ChangedCells reads it again as the baseline, so a test must not
    // write to it.
    QString TemplateFile;
};

namespace {

// Passed in as the current day, so the expected entries do not depend on when the tests run.
const QDate Today(2026, 12, 18);

// "dialog.T.begin1:2004-01-01/9"
QStringList Entries(const TParamList& list)
{
    // Only the text and the type number are kept. The flags Sql, Quoted and Secret do not show
    // here, so a test that cares about them has to check the items themselves.
    QStringList out;
    for (const TStringItem& item : list)
        out << item.Text + QLatin1Char('/') + QString::number(item.Object);
    return out;
}

// Builds a time control. The flags are four characters for date, hour, minute and second, so
// "1100" asks for date and hour; a shorter string would be read past its end. The expressions come
// in the order date-time, day, hour, minute, second.
TTimeSelectorAttributes Control(const QString& flags, const QStringList& expressions, int interval = 0)
{
    TTimeSelectorAttributes c;
    c.Parts = {flags[0] == u'1', flags[1] == u'1', flags[2] == u'1', flags[3] == u'1'};
    // QStringList::value gives an empty string past the end, so a row may list just the leading
    // expressions and the rest count as not set.
    c.Settings.DateTimeExpression = expressions.value(0);
    c.Settings.DayExpression = expressions.value(1);
    c.Settings.HourExpression = expressions.value(2);
    c.Settings.MinuteExpression = expressions.value(3);
    c.Settings.SecondExpression = expressions.value(4);
    c.Settings.ContinuousInterval = interval;
    return c;
}

// The query's and the sheet's starting positions all count from 0, and query row 0 is the header
// line. With the default people document, query column 2 is DEPT, and sheet column 1 with row 4 is
// cell B5.
QString ExcelElement(int startCol, int startRow, int excelCol, int excelRow, const QString& items = QString())
{
    // The items go in with the last arg call, so a percent sign inside them is not taken for a
    // placeholder.
    return QStringLiteral("<Excel文件 文件名=\"DB\\模板\\月报.XLS\" 查询起始列=\"%1\" 查询起始行=\"%2\" Excel起始列=\"%3\" "
                          "Excel起始行=\"%4\" 工作簿=\"\">%5</Excel文件>")
        .arg(startCol)
        .arg(startRow)
        .arg(excelCol)
        .arg(excelRow)
        .arg(items);
}

// The source may hold quotes and macros such as &dialog.who, which would break the attribute or be
// read as an entity if they were not escaped.
QString CellItem(const QString& source, const QString& cell)
{
    return QStringLiteral("<项 名称=\"%1\" 单元格=\"%2\"/>").arg(XmlEscaped(source), cell);
}

// The column order of the default statement matters: the workbook rows address fields by number, 0
// for ID up to 3 for PAY.
QString PeopleDocument(const QString& body, const QString& sql = QStringLiteral("select ID, NAME, DEPT, PAY from EMP order by ID"))
{
    return QueryDocument({{QStringLiteral("简单查询"), sql}}, body);
}

// Works on a copy of the query's header and adds the placement from the document's Excel element.
// WriteExcelResult needs both, so the tests go through here instead of using Header() alone.
TQueryHeader WebHeader(const TParseQuery& query)
{
    TQueryHeader header = query.Header();
    ReadExcelOutput(QueryXml::Child(query.Root(), "Excel文件"), header);
    return header;
}

// Writes what is left of the stream from its current position, so it gives the whole workbook only
// on the first call for a download. An empty path means the file could not be opened.
QString SaveBody(TWorkbookDownload& download, const QString& path)
{
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QString();
    out.write(download.Body->readAll());
    return path;
}


// A small old binary workbook (BIFF8 in a compound file) as spreadsheet programs
// wrote them: sheets "参数" (B1 = 12.5, B2 = "北京") and "其它" (A3 = 7).
QByteArray LegacyWorkbook()
{
    // Numbers in both the workbook stream and the file around it are little-endian, low byte
    // first: 0x0809 is written as 09 08.
    const auto u16 = [](QByteArray& b, int v) { b.append(char(v & 0xff)).append(char((v >> 8) & 0xff)); };
    const auto u32 = [&](QByteArray& b, quint32 v) { u16(b, int(v & 0xffff)); u16(b, int(v >> 16)); };
    // A record is its type, the length of its data and the data, so each one costs 4 bytes more
    // than its data. The size calculation for the globals counts on that.
    const auto record = [&](QByteArray& b, int type, const QByteArray& data) {
        u16(b, type);
        u16(b, int(data.size()));
        b.append(data);
    };
    // Copies the string's memory as it stands, which gives the needed byte order on a
    // little-endian machine only. The same holds for the raw double in number.
    const auto utf16 = [](const QString& text) {
        return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    };
    // Opens a substream; the kind tells the workbook globals (0x0005) from a sheet (0x0010).
    const auto bof = [&](int kind) {
        QByteArray d;
        u16(d, 0x0600); u16(d, kind); u16(d, 0x0DBB); u16(d, 0x07CC); u32(d, 0); u32(d, 6);
        return d;
    };
    // Rows and columns count from 0, so number(0, 1, 12.5) is B1 and number(2, 0, 7) is A3. The
    // third value picks a cell format, here the first one in the globals.
    const auto number = [&](int row, int col, double value) {
        QByteArray d;
        u16(d, row); u16(d, col); u16(d, 0);
        d.append(reinterpret_cast<const char*>(&value), 8);
        return d;
    };
    // The dimensions give the row and column after the last used one: a sheet whose only cell is
    // A3 passes 3 rows and 1 column.
    const auto sheet = [&](const QList<QPair<int, QByteArray>>& cells, int rows, int cols) {
        QByteArray s;
        record(s, 0x0809, bof(0x0010));
        QByteArray dim;
        u32(dim, 0); u32(dim, quint32(rows)); u16(dim, 0); u16(dim, cols); u16(dim, 0);
        record(s, 0x0200, dim);
        for (const auto& [type, data] : cells)
            record(s, type, data);
        record(s, 0x000A, {});
        return s;
    };
    // The shared string table: one use, one distinct string, then its length of 2 characters, a
    // flag for 16-bit characters and the text.
    QByteArray sst;
    u32(sst, 1); u32(sst, 1); u16(sst, 2); sst.append(char(1)); sst.append(utf16(QStringLiteral("北京")));
    // The cell B2 holds no text itself, only index 0 into the shared string table, so reading it
    // proves that the table is read as well.
    QByteArray label;
    u16(label, 1); u16(label, 1); u16(label, 0); u32(label, 0);
    const QByteArray first = sheet({{0x0203, number(0, 1, 12.5)}, {0x00FD, label}}, 2, 2);
    const QByteArray second = sheet({{0x0203, number(2, 0, 7)}}, 3, 1);

    QByteArray globals;
    record(globals, 0x0809, bof(0x0005));
    record(globals, 0x0042, QByteArray("\xB0\x04", 2));
    QByteArray xf(20, '\0');
    for (int i = 0; i < 16; ++i)
        record(globals, 0x00E0, xf);
    // The 8 fixed bytes are the 4-byte offset, two zero bytes, the name's length and its 16-bit
    // flag. A name of two characters makes a record of 4 + 8 + 4 = 16 bytes.
    const auto boundSheetSize = [](const QString& name) { return 4 + 8 + name.size() * 2; };
    const QStringList names{QStringLiteral("参数"), QStringLiteral("其它")};
    // Each sheet entry stores where its sheet begins in the stream, so the size of the globals
    // must be known before they are finished. It is 410 bytes so far, 32 for both entries, 4 + 15
    // for the strings and 4 for the end record: 465. A record added further down has to be counted
    // here too, or the offsets point into the wrong place.
    const int globalsSize = int(globals.size()) + boundSheetSize(names[0]) + boundSheetSize(names[1]) + 4 + int(sst.size()) + 4;
    quint32 offset = quint32(globalsSize);
    for (int i = 0; i < 2; ++i) {
        QByteArray d;
        u32(d, offset);
        d.append(char(0)).append(char(0)).append(char(names[i].size())).append(char(1)).append(utf16(names[i]));
        record(globals, 0x0085, d);
        // The first sheet starts at 465 and is 74 bytes long, so the second one starts at 539.
        // This relies on the sheets being joined in the same order as their entries.
        offset += quint32((i == 0 ? first : second).size());
    }
    record(globals, 0x00FC, sst);
    record(globals, 0x000A, {});
    QByteArray stream = globals + first + second;
    // Below 4096 bytes a stream would go to the mini stream; padding keeps it simple.
    stream.append(QByteArray(4608 - stream.size(), '\0'));

    // The padded stream is 4608 bytes, exactly 9 sectors of 512. Any padding used here must end on
    // a sector boundary, since the division drops a remainder.
    const int streamSectors = int(stream.size() / 512);
    // The header fills 512 bytes, and sectors are numbered after it: 0 is the allocation table, 1
    // to 9 the workbook stream and 10 the directory.
    QByteArray file;
    file.append("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8).append(QByteArray(16, '\0'));
    u16(file, 0x003E); u16(file, 0x0003); u16(file, 0xFFFE); u16(file, 9); u16(file, 6);
    file.append(QByteArray(6, '\0'));
    // Names one allocation sector, the directory at streamSectors + 1 = 10, and 0x1000 as the size
    // below which a stream would belong in the mini stream.
    u32(file, 0); u32(file, 1); u32(file, quint32(streamSectors + 1)); u32(file, 0); u32(file, 0x1000);
    u32(file, 0xFFFFFFFE); u32(file, 0); u32(file, 0xFFFFFFFE); u32(file, 0);
    // The first of the 109 slots that locate allocation sectors points to sector 0; the loop marks
    // the other 108 as unused, which also brings the header to its full 512 bytes.
    u32(file, 0);
    for (int i = 1; i < 109; ++i)
        u32(file, 0xFFFFFFFF);
    // One entry per sector: entry 0 marks the table itself, entries 1 to 8 name the following
    // sector, and 9 and 10 end the chains of the stream and the directory. The fill of 0xFF marks
    // the remaining sectors as free.
    QByteArray fat;
    u32(fat, 0xFFFFFFFD);
    for (int i = 1; i < streamSectors; ++i)
        u32(fat, quint32(i + 1));
    u32(fat, 0xFFFFFFFE);
    u32(fat, 0xFFFFFFFE);
    fat.append(QByteArray(512 - fat.size(), '\xFF'));
    // A directory entry is always 128 bytes: 64 for the name, 2 for its length, 2 for type and
    // colour, 12 for links, 36 left zero and 12 for start and size.
    const auto entry = [&](const QString& name, int type, quint32 child, quint32 start, quint32 size) {
        QByteArray e = utf16(name);
        e.append(QByteArray(64 - e.size(), '\0'));
        // The stored length is in bytes and includes the closing zero, so "Workbook" gives (8 + 1)
        // * 2 = 18, while an unused entry gives 0.
        u16(e, name.isEmpty() ? 0 : int(name.size() + 1) * 2);
        e.append(char(type)).append(char(1));
        u32(e, 0xFFFFFFFF); u32(e, 0xFFFFFFFF); u32(e, child);
        e.append(QByteArray(16 + 4 + 16, '\0'));
        u32(e, start); u32(e, size); u32(e, 0);
        return e;
    };
    // The root's child is entry 1, the Workbook stream, which begins at sector 1. Two unused
    // entries bring the directory to 4 * 128 = 512 bytes, one full sector.
    QByteArray directory = entry(QStringLiteral("Root Entry"), 5, 1, 0xFFFFFFFE, 0)
                           + entry(QStringLiteral("Workbook"), 2, 0xFFFFFFFF, 1, quint32(stream.size()))
                           + entry(QString(), 0, 0xFFFFFFFF, 0, 0) + entry(QString(), 0, 0xFFFFFFFF, 0, 0);
    // The order must match the sector numbers given in the header, the allocation table and the
    // directory.
    return file + fat + stream + directory;
}

} // namespace

void TstWebQuery::initTestCase()
{
    QVERIFY(Dir.isValid());
    TemplateFile = Dir.filePath(QStringLiteral("模板.xlsx"));
    WriteReportTemplate(TemplateFile);
}

// The db argument is not read. It makes each caller hold a temporary database while the document
// runs under the name "DB". The result is null when Execute reports failure, so callers check it
// before use.
std::unique_ptr<TParseQuery> TstWebQuery::Run(TEmpDatabase& db, const QString& document, const TParamList& params)
{
    Q_UNUSED(db);
    auto query = std::make_unique<TParseQuery>(QStringLiteral("DB"));
    query->DocumentLines = {document};
    // The parameters have to be in place before Execute, which fills the document's macros from
    // them.
    query->SetRunParamList(params);
    if (!query->Execute())
        return nullptr;
    return query;
}

QStringList TstWebQuery::ChangedCells(const QString& workbook)
{
    // Sheets are paired by index, so the comparison expects the filled workbook to keep the
    // template's sheet order. The result is ordered by sheet, row and column, and the expected
    // lists follow that order.
    TXlsxReader before(TemplateFile);
    TXlsxReader after(workbook);
    QStringList cells;
    for (int sheet = 0; sheet < after.SheetNames().size(); ++sheet) {
        after.ScanRows(sheet, [&](int row, const QList<TXlsxValue>& values) {
            for (int col = 0; col < values.size(); ++col) {
                const QString text = values[col].ToText();
                // A cell written with the text the template already has there is not reported.
                // Column letters come from one character, so this works for columns A to Z.
                if (text != before.Cell(sheet, row, col).ToText())
                    cells << QStringLiteral("%1!%2%3=%4").arg(after.SheetNames()[sheet], QChar(u'A' + col)).arg(row + 1).arg(text);
            }
            return true;
        });
    }
    return cells;
}

void TstWebQuery::timeLists_data()
{
    QTest::addColumn<QString>("parts");   // 日期 小时 分钟 秒钟
    QTest::addColumn<QStringList>("expressions");  // E, D, H, N, S
    QTest::addColumn<int>("interval");
    QTest::addColumn<bool>("continuous");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QStringList>("entries");
    // The first expression bounds the period and the second picks days within it, so both together
    // give a month range plus a day list.
    const QStringList ed{"T.DT", "day(T.DT)"};
    // The number after the slash is the entry's type: 9 for a date, 10 for a time of day, 11 for
    // date and time, 1 for text. The value entries hold the condition, and the bounds it names
    // come before it.
    QTest::newRow("a date with E and D spans its month")
        << "1000" << ed << 0 << false << QStringList{"2004-1-5"}
        << QStringList{"dialog.T.begin1:2004-1-1/9", "dialog.T.end1:2004-1-31/9",
                       "dialog.T.value1:(T.DT >= :dialog.T.begin1 and T.DT <= :dialog.T.end1 and day(T.DT) in (5))/1",
                       "dialog.T.value:(T.DT >= :dialog.T.begin1 and T.DT <= :dialog.T.end1 and day(T.DT) in (5))/1"};
    // Each posted value gets its own number, here begin1 and begin2. The closing entry without a
    // number joins their conditions with "or" inside one more pair of brackets; with a single
    // value it just repeats value1.
    QTest::newRow("two-digit years: 36 is 2036, 37 is 1937")
        << "1000" << QStringList{"T.DT"} << 0 << false << QStringList{"36-3", "37/3"}
        << QStringList{"dialog.T.begin1:2036-3-1/9", "dialog.T.end1:2036-3-31/9",
                       "dialog.T.value1:(T.DT >= :dialog.T.begin1 and T.DT <= :dialog.T.end1)/1",
                       "dialog.T.begin2:1937-3-1/9", "dialog.T.end2:1937-3-31/9",
                       "dialog.T.value2:(T.DT >= :dialog.T.begin2 and T.DT <= :dialog.T.end2)/1",
                       "dialog.T.value:((T.DT >= :dialog.T.begin1 and T.DT <= :dialog.T.end1) or "
                       "(T.DT >= :dialog.T.begin2 and T.DT <= :dialog.T.end2))/1"};
    // Without a date-time expression there are no bound entries, only lists. Semicolons separate
    // the parts and commas the values in a part, and the unit characters do not reach the
    // condition.
    QTest::newRow("hours, minutes and seconds as lists")
        << "1111" << QStringList{QString(), "D", "H", "N", "S"} << 0 << false << QStringList{"5,6;8,9时;0,30分;0秒"}
        << QStringList{"dialog.T.value1:(D in (5,6) and H in (8,9) and N in (0,30) and S in (0))/1",
                       "dialog.T.value:(D in (5,6) and H in (8,9) and N in (0,30) and S in (0))/1"};
    // The interval setting chooses the comparisons: 3 leaves out both ends (> and <), 0 includes
    // both (>= and <=), and 2 leaves out just the end (>= and <).
    QTest::newRow("a continuous range with both ends open")
        << "1100" << QStringList{"T.DT"} << 3 << true << QStringList{"2004-01-05 08:00:00 至 2004-02-01 17:00:00"}
        << QStringList{"dialog.T.begin1:2004-1-5 8:00:00/11", "dialog.T.end1:2004-2-1 17:00:00/11",
                       "dialog.T.value1:(T.DT > :dialog.T.begin1 and T.DT < :dialog.T.end1)/1",
                       "dialog.T.value:(T.DT > :dialog.T.begin1 and T.DT < :dialog.T.end1)/1"};
    QTest::newRow("a time-only range gives times of day")
        << "0110" << QStringList{"T.TM"} << 0 << true << QStringList{"08:30:00 至 17:00:00"}
        << QStringList{"dialog.T.begin1:8:30:00/10", "dialog.T.end1:17:00:00/10",
                       "dialog.T.value1:(T.TM >= :dialog.T.begin1 and T.TM <= :dialog.T.end1)/1",
                       "dialog.T.value:(T.TM >= :dialog.T.begin1 and T.TM <= :dialog.T.end1)/1"};
}

// The entries a posted list adds, in the positions macros count on.
void TstWebQuery::timeLists()
{
    QFETCH(QString, parts);
    QFETCH(QStringList, expressions);
    QFETCH(int, interval);
    QFETCH(bool, continuous);
    QFETCH(QStringList, values);
    QFETCH(QStringList, entries);
    TParamList results;
    // An entry that is already there has to stay first and unchanged, since the time list is
    // appended to the form's other values.
    results.Add(QStringLiteral("dialog.X"), QStringLiteral("1"));
    ReadTimeList(Control(parts, expressions, interval), continuous, QStringLiteral("dialog.T"), values, results, Today);
    QCOMPARE(Entries(results), QStringList{"dialog.X:1/1"} + entries);
}

void TstWebQuery::badTimeEntries_data()
{
    QTest::addColumn<QString>("parts");
    QTest::addColumn<bool>("continuous");
    QTest::addColumn<QString>("good");    // an entry that reads, before the bad one
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("message");
    QTest::newRow("hour 24") << "1100" << false << "2004-1-5;8时" << "2004-1-5;8,24时" << "小时[24]无效.";
    QTest::newRow("minute 60") << "0010" << false << "5分" << "60分" << "分钟[60]无效.";
    QTest::newRow("second 61") << "0001" << false << "5秒" << "61秒" << "秒钟[61]无效.";
    // February 2004 has 29 days, so 28 passes and the message names 30 alone, not the whole list.
    QTest::newRow("a day the month lacks") << "1000" << false << "5" << "2004-2-28,30" << "日期[30]无效.";
    QTest::newRow("month 13") << "1000" << false << "5" << "2004-13-5" << "日期[2004-13-5]无效.";
    // Anything in a list that is not a plain number in range is refused as a whole. The message
    // shows the text with its blanks removed.
    QTest::newRow("SQL in a day list") << "1000" << false << "5" << "2004-1-5) or (1=1" << "日期[2004-1-5)or(1=1]无效.";
    QTest::newRow("SQL in an hour list") << "0100" << false << "8时" << "1 or 1=1时" << "小时[1or1=1]无效.";
    // Ranges are checked as whole dates and times, so their messages quote the bound instead of
    // naming a part.
    QTest::newRow("a range day that does not exist")
        << "1000" << true << "2004-1-5 至 2004-1-6" << "2004-2-30 至 2004-3-1" << "'2004-2-30' 不是有效的日期.";
    QTest::newRow("a range time that does not exist")
        << "0110" << true << "08:00:00 至 09:00:00" << "08:61:00 至 09:00:00" << "'08:61:00' 不是有效的时间.";
}

// A bad entry stops the run with the message naming it, and adds nothing, even
// after good entries: no statement ever sees what was posted unchecked.
void TstWebQuery::badTimeEntries()
{
    QFETCH(QString, parts);
    QFETCH(bool, continuous);
    QFETCH(QString, good);
    QFETCH(QString, value);
    QFETCH(QString, message);
    TParamList results;
    // The good entry is read alone first. That proves the control accepts it, so the error below
    // can only come from the bad value.
    ReadTimeList(Control(parts, {"E", "D", "H", "N", "S"}), continuous, QStringLiteral("dialog.G"), {good}, results, Today);
    const QStringList before = Entries(results);
    QVERIFY(!before.isEmpty());
    try {
        // The good value stands before the bad one, so a reader that added entries as it went
        // would leave some behind. The comparison after the catch would show them.
        ReadTimeList(Control(parts, {"E", "D", "H", "N", "S"}), continuous, QStringLiteral("dialog.T"), {good, value},
                     results, Today);
        QFAIL("no error");
    } catch (const Exception& e) {
        QCOMPARE(e.Message(), message);
    }
    QCOMPARE(Entries(results), before);
}

// A form's post becomes the entries the desktop's controls write, each where its
// line stood; a time list becomes the conditions of the time control of its name in
// the dialog form, the list its mode choice names only; a bad entry ends it all.
void TstWebQuery::postedValuesKeepTheirPlaces()
{
    // The only time control is tm, with its date part on, both modes allowed and interval 2. The
    // posted names must match it, and a list for another control has no expressions to use.
    const TFormElement form = ReadFormDocument(
        {QStringLiteral("<窗体 标题=\"F\" 对话框=\"1\"><页><时间 名称=\"tm\" 标题=\"T\" 离散方式=\"1\" 连续方式=\"1\" "
                        "日期=\"1\" 小时=\"0\" 分钟=\"0\" 秒钟=\"0\" 分钟周期=\"5\" 日期时间表达式=\"T\" 天表达式=\"D\" "
                        "小时表达式=\"\" 分钟表达式=\"\" 秒钟表达式=\"\" 连续时间区间=\"2\"/></页></窗体>")});
    const auto posted = [](const QStringList& lines) {
        TStringItems items;
        for (const QString& line : lines)
            items.append({line, 0});
        return items;
    };
    // tmCheckTM=1 chooses the continuous list, so the discrete one beside it is ignored. The form
    // has no control u, so its list gives nothing. A combo's "3|三" splits into the text 三 and the
    // value 3.
    const TParamList values = PostedQueryValues(
        posted({"aEditA=x", "tmCheckTM=1", "tmDspValuesTimeList=2004-1-5", "tmSeqValuesTimeList=2004-1-5 至 2004-1-6",
                "uDspValuesTimeList=5", "bComboA=3|三"}),
        &form, Today);
    QCOMPARE(Entries(values), (QStringList{"dialog.a.string:x/1", "dialog.tm.begin1:2004-1-5/9", "dialog.tm.end1:2004-1-6/9",
                                           "dialog.tm.value1:(T >= :dialog.tm.begin1 and T < :dialog.tm.end1)/1",
                                           "dialog.tm.value:(T >= :dialog.tm.begin1 and T < :dialog.tm.end1)/1",
                                           "dialog.b.string:三/1", "dialog.b.value:3/3"}));
    // The conditions the builder made are SQL; everything else, the typed bounds
    // included, stays a value from the request.
    for (const TStringItem& item : values) {
        // Sql and Quoted must be opposites on each item: the value entries go into the statement
        // as SQL, while begin1 and end1 are treated like any other typed value.
        const bool condition = item.Text.startsWith(u"dialog.tm.value");
        QVERIFY2(item.Sql == condition && item.Quoted != condition, qPrintable(item.Text));
    }
    // Without a mode choice the discrete list is read; without a form, nothing.
    QCOMPARE(Entries(PostedQueryValues(posted({"tmDspValuesTimeList=2004-1-5"}), &form, Today)).size(), 4);
    // Expressions come from the form alone, never from the request, so without a form no condition
    // can be made.
    QCOMPARE(Entries(PostedQueryValues(posted({"tmDspValuesTimeList=2004-1-5"}), nullptr, Today)), QStringList());
    try {
        // Two lines of the same name form one list. The valid date and the edit field before the
        // bad one do not save the call: it throws and returns no values.
        PostedQueryValues(posted({"aEditA=x", "tmDspValuesTimeList=2004-1-5", "tmDspValuesTimeList=2004-1-32"}), &form, Today);
        QFAIL("no error");
    } catch (const Exception& e) {
        QCOMPARE(e.Message(), QStringLiteral("日期[2004-1-32]无效."));
    }
}

// A web form's values reach the run as the typed list: numbers compare as numbers,
// and a password is bound as a value, never spliced into the statement.
void TstWebQuery::postedParametersStayTypedAndSecret()
{
    TEmpDatabase db;
    QVERIFY2(db.Db.IsReady(), qPrintable(db.Db.Why()));
    TParamList params;
    params.Add(QStringLiteral("dialog.min"), QStringLiteral("200"), ParamType::Integer);
    // Spliced between quotes, this text would end the string and make the condition true for every
    // row. Bound as a value, it is merely a name that nobody has.
    params.append({QStringLiteral("dialog.pw:x' or '1'='1"), ParamType::String, true, false});
    auto query = Run(db, PeopleDocument(QString(), QStringLiteral("select NAME from EMP where PAY >= &dialog.min order by ID")), params);
    QVERIFY(query);
    // The dump begins with the column name, so two employees give three lines.
    QCOMPARE(DumpDataSet(query->GetResultDataSet()), (QStringList{"NAME", "李四", "王五"}));
    QVERIFY(query->Params().At(1).Secret);

    auto secret = Run(db, PeopleDocument(QString(), QStringLiteral("select NAME from EMP where NAME = &dialog.pw")), params);
    QVERIFY(secret);
    // The header line alone means that no row matched.
    QCOMPARE(DumpDataSet(secret->GetResultDataSet()), QStringList{"NAME"});
    QCOMPARE(db.CountRows(QStringLiteral("select count(*) from EMP")), 4);
}

void TstWebQuery::excelDownloads_data()
{
    QTest::addColumn<QString>("excel");
    QTest::addColumn<QStringList>("cells");
    // Starting at query column 2 leaves DEPT and PAY, written from A1 with the header line. The
    // fourth employee has no PAY, so no B5 is expected.
    QTest::newRow("no items: negative starts count as 0")
        << ExcelElement(2, 0, -1, -1)
        << QStringList{"报表!A1=DEPT", "报表!B1=PAY", "报表!A2=A", "报表!B2=100", "报表!A3=A", "报表!B3=200",
                       "报表!A4=B", "报表!B4=300", "报表!A5=B"};
    // Column 3 is PAY alone, and sheet column 1 with row 4 puts its first value, 100, in B5.
    QTest::newRow("query start line 1: no header, every record")
        << ExcelElement(3, 1, 1, 4) << QStringList{"报表!B5=100", "报表!B6=200", "报表!B7=300"};
    QTest::newRow("query start line 2 leaves the first record out")
        << ExcelElement(3, 2, 1, 4) << QStringList{"报表!B5=200", "报表!B6=300"};
    // With items given, just their cells are filled and no table is written. Field "2" counts from
    // 0 and is therefore DEPT, "NAME.9" falls back to the last of the four records, and "明细.E3"
    // names another sheet.
    QTest::newRow("items: a doubled quote, a macro, a field by position, a record past the end; cells alone")
        << ExcelElement(0, 0, -1, 0,
                        CellItem(QStringLiteral("'O''Brien'"), QStringLiteral("E1"))
                            + CellItem(QStringLiteral(" '部门 &dialog.who' "), QStringLiteral("F1"))
                            + CellItem(QStringLiteral("2"), QStringLiteral("E2"))
                            + CellItem(QStringLiteral("NAME.9"), QStringLiteral("明细.E3")))
        << QStringList{"报表!E1=O'Brien", "报表!F1=部门 张", "报表!E2=A", "明细!E3=赵六"};
}

// The filled workbook is the template with the result: what each element asks for
// lands where the desktop puts it, read back by our reader.
void TstWebQuery::excelDownloads()
{
    QFETCH(QString, excel);
    QFETCH(QStringList, cells);
    TEmpDatabase db;
    QVERIFY2(db.Db.IsReady(), qPrintable(db.Db.Why()));
    TParamList params;
    // Fills the macro in the quoted item; the other rows do not use it.
    params.Add(QStringLiteral("dialog.who"), QStringLiteral("张"));
    auto query = Run(db, PeopleDocument(excel), params);
    QVERIFY(query);
    const TQueryHeader header = WebHeader(*query);
    TWorkbookDownload download = WriteExcelResult(TemplateFile, header, query->Root(), query->Params(), query->GetResultDataSet());
    const QString file = SaveBody(download, Dir.filePath(QStringLiteral("out.xlsx")));
    QCOMPARE(ChangedCells(file), cells);
}

void TstWebQuery::downloadIsAnAttachmentThatLeavesNoFile()
{
    TEmpDatabase db;
    QVERIFY2(db.Db.IsReady(), qPrintable(db.Db.Why()));
    auto query = Run(db, PeopleDocument(ExcelElement(0, 0, 0, 0)));
    QVERIFY(query);
    const TQueryHeader header = WebHeader(*query);
    // The web keeps the stored path as the document gives it.
    QCOMPARE(header.ExcelFile, QStringLiteral("DB\\模板\\月报.XLS"));
    // Taken before the workbook is written, so a temporary file left by the writer shows up as a
    // difference.
    const QStringList before = TempFolderFiles();
    TWorkbookDownload download = WriteExcelResult(TemplateFile, header, query->Root(), query->Params(), query->GetResultDataSet());
    QCOMPARE(download.FileName, QStringLiteral("月报.xlsx"));
    // The plain file name replaces each character outside ASCII with an underscore, two here. The
    // second form carries the real name as percent-encoded UTF-8, three bytes for each character.
    QCOMPARE(download.ContentDisposition(),
             QByteArray("attachment; filename=\"__.xlsx\"; filename*=UTF-8''%E6%9C%88%E6%8A%A5.xlsx"));
    QVERIFY(download.ContentType().endsWith("spreadsheetml.sheet"));
    // The bytes live in the stream alone: nothing is left in the folder.
    QCOMPARE(TempFolderFiles(), before);
    QVERIFY(download.Size > 0);
    // The stream must stand at its start, or whoever sends it would leave out the beginning of the
    // workbook.
    QCOMPARE(download.Body->pos(), qint64(0));
    const QString file = SaveBody(download, Dir.filePath(QStringLiteral("whole.xlsx")));
    QCOMPARE(QFileInfo(file).size(), download.Size);
    QString why;
    // Reads the file with openpyxl, a reader independent of our own, so a mistake shared by our
    // writer and reader would show. D5 is None because the fourth employee has no PAY.
    const QStringList seen = RunOpenpyxl(QStringLiteral(R"(
import sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).active
print(ws['A1'].value, ws['B2'].value, ws['A5'].value, ws['D5'].value)
)"), {file}, why);
    // No output means that openpyxl could not be used, so only this last comparison is skipped;
    // the checks above have already run.
    if (seen.isEmpty())
        QSKIP(qPrintable(why));
    QCOMPARE(seen, QStringList{"ID 张三 4 None"});
}

// More rows than the sheet has left: refused with the template's message, never
// cut short, and no file stays behind.
void TstWebQuery::tableBeyondTheSheetIsRefused()
{
    TEmpDatabase db;
    QVERIFY2(db.Db.IsReady(), qPrintable(db.Db.Why()));
    // Row 1048573 counted from 0 is sheet row 1048574, and a sheet ends at 1048576. That leaves 3
    // rows for a table of 5, the header and four records.
    auto query = Run(db, PeopleDocument(ExcelElement(0, 0, 0, 1048573)));
    QVERIFY(query);
    const QStringList before = TempFolderFiles();
    try {
        WriteExcelResult(TemplateFile, WebHeader(*query), query->Root(), query->Params(), query->GetResultDataSet());
        QFAIL("no error");
    } catch (const Exception& e) {
        QCOMPARE(e.Message(), QStringLiteral("表格超出了工作表的范围."));
    }
    QCOMPARE(TempFolderFiles(), before);
}

void TstWebQuery::uploadedWorkbookIsKnownByItsBytes()
{
    // A .xlsx under any name is read as one.
    const QString renamed = Dir.filePath(QStringLiteral("参数.txt"));
    WriteParamWorkbook(renamed);
    QCOMPARE(OpenUploadedWorkbook(renamed)->ReadCell(QStringLiteral("其它"), QStringLiteral("B2")), QStringLiteral("99"));

    // Text named ".xls", or an old workbook's signature over garbage: refused.
    const QString fake = Dir.filePath(QStringLiteral("假.xls"));
    // The same file is written twice, first as text and then as the old signature followed by
    // zeros, so neither the name nor the first eight bytes are enough to be accepted.
    QFile text(fake);
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("<script>alert(1)</script>");
    text.close();
    QVERIFY_THROWS_EXCEPTION(Exception, OpenUploadedWorkbook(fake));
    QVERIFY(text.open(QIODevice::WriteOnly | QIODevice::Truncate));
    text.write(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(600, '\0'));
    text.close();
    QVERIFY_THROWS_EXCEPTION(Exception, OpenUploadedWorkbook(fake));
    QVERIFY_THROWS_EXCEPTION(Exception, OpenUploadedWorkbook(Dir.filePath(QStringLiteral("没有.xls"))));

    // An old binary workbook, under a name that says nothing.
    const QString legacy = Dir.filePath(QStringLiteral("upload.bin"));
    QFile old(legacy);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write(LegacyWorkbook());
    old.close();
    std::unique_ptr<TParamSheet> sheet = OpenUploadedWorkbook(legacy);
    // An empty sheet name means the first sheet, 参数.
    QCOMPARE(sheet->ReadCell(QString(), QStringLiteral("B1")), QStringLiteral("12.5"));
    QCOMPARE(sheet->ReadCell(QString(), QStringLiteral("$B$2")), QStringLiteral("北京"));
    // A cell that does not exist reads as empty, while a sheet that does not exist is an error, as
    // the last check shows.
    QCOMPARE(sheet->ReadCell(QString(), QStringLiteral("Z99")), QString());
    QCOMPARE(sheet->ReadCell(QStringLiteral("其它"), QStringLiteral("A3")), QStringLiteral("7"));
    QVERIFY_THROWS_EXCEPTION(Exception, sheet->ReadCell(QStringLiteral("没有"), QStringLiteral("A1")));
}

void TstWebQuery::htmlResults_data()
{
    QTest::addColumn<QStringList>("root");    // attributes of the document, "name=value"
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("expected");    // "hint <html>", or the writer: "table N", "list", "cards N"
    // Conditions put after "where": the first gives no rows, the second gives all of them.
    const QString none = QStringLiteral("1 = 0");
    const QString all = QStringLiteral("1 = 1");
    // The macro &1 takes the first parameter, whose text holds a tag, so the row also proves that
    // the value is escaped after it is filled in.
    QTest::newRow("an empty result with a hint: the hint, macros in, escaped")
        << QStringList{"无数据提示=没有找到 &1 的记录"} << none
        << R"(hint <p class="normal"><img src="../images/excalmark.gif">没有找到 &lt;b&gt;张三 的记录</p>)";
    // Style 8 is what a document gets when it names none.
    QTest::newRow("an empty result without a hint: the empty table") << QStringList() << none << "table 8";
    // The hint for an empty result comes before the completion message that mode 4 would otherwise
    // give.
    QTest::newRow("an empty result into an output table still gets its hint")
        << QStringList{"无数据提示=无", "输出表名=OUT1", "输出表模式=4"} << none
        << R"(hint <p class="normal"><img src="../images/excalmark.gif">无</p>)";
    QTest::newRow("a result only into an output table: the completion")
        << QStringList{"输出表名=OUT2", "输出表模式=4", "标题=月报"} << all
        << R"(hint <p class="normal"><img src="../images/hintmark.gif">[月报] 已经执行完成.</p>)";
    // Mode 9 fills the table and also shows the result, unlike mode 4, so the page gets the usual
    // writer.
    QTest::newRow("an output table whose result is shown") << QStringList{"输出表名=OUT3", "输出表模式=9"} << all << "table 8";
    QTest::newRow("style 3: a list") << QStringList{"Web输出风格=3"} << all << "list";
    QTest::newRow("style 5: cards") << QStringList{"Web输出风格=5"} << all << "cards 5";
    QTest::newRow("style 9: two cards a row") << QStringList{"Web输出风格=9"} << all << "cards 9";
    QTest::newRow("style 14: seven cards a row") << QStringList{"Web输出风格=14"} << all << "cards 14";
    QTest::newRow("style 15: the plain table") << QStringList{"Web输出风格=15"} << all << "table 15";
    QTest::newRow("style 0: the plain table") << QStringList{"Web输出风格=0"} << all << "table 0";
}

// Which answer a finished run gets: the hint, the completion, or the writer its
// style names (the writers' own HTML is theirs to test).
void TstWebQuery::htmlResults()
{
    QFETCH(QStringList, root);
    QFETCH(QString, where);
    QFETCH(QString, expected);
    TEmpDatabase db;
    QVERIFY2(db.Db.IsReady(), qPrintable(db.Db.Why()));
    // The statement is the first attribute of the document; the row's own attributes follow it.
    QList<QPair<QString, QString>> attributes{{QStringLiteral("简单查询"), QStringLiteral("select NAME, PAY from EMP where ") + where}};
    for (const QString& a : root)
        attributes.append({a.section(u'=', 0, 0), a.section(u'=', 1)});
    TParamList params;
    params.Add(QStringLiteral("dialog.who"), QStringLiteral("<b>张三"));
    auto query = Run(db, QueryDocument(attributes), params);
    QVERIFY(query);
    QStringList lines;
    QVERIFY(!WriteHtmlResult(*query, lines));
    QStringList want;
    TDataSet* result = query->GetResultDataSet();
    // The first word names the kind and the rest is taken whole, since a hint's HTML has blanks of
    // its own. For a hint or a list the style number becomes 0 and is not used.
    const QString kind = expected.section(u' ', 0, 0);
    const int style = expected.section(u' ', 1).toInt();
    // The expected lines come from calling the writer directly on the same result set with the
    // same style, so a change in a writer's HTML does not break this test, but a wrong choice of
    // writer does.
    if (kind == u"hint")
        want << expected.section(u' ', 1);
    else if (kind == u"list")
        WriteHtmlList(result, want);
    else if (kind == u"cards")
        WriteHtmlRecordCards(result, want, style);
    else
        WriteHtmlTable(result, want, true, style);
    QCOMPARE(lines, want);
}

// Runs the tests without a GUI application. The .moc include after it is needed because the class
// with Q_OBJECT is defined in a .cpp file.
QTEST_GUILESS_MAIN(TstWebQuery)
#include "tst_webquery.moc"
