// Chart documents answered on the web, without pages: the picture link, the dialog
// rule, the sources opened on a served SQLite database and bound to the layers, the
// picture's size, kind, name and cap, and the sources freed on every way out.
#include "web/charts/WebChartPicture.h"
#include "web/charts/WebChartRun.h"
#include "web/charts/WebChartSources.h"
#include "web/application/WebConnection.h"
#include "web/application/WebDatabaseLogin.h"
#include "web/application/WebSystemTables.h"
#include "core/charts/ComponentText.h"
#include "platform/base/Exception.h"
#include "platform/chart/ChartClassRegistry.h"
#include "platform/chart/DBChart.h"
#include "platform/data/DataSet.h"
#include "platform/data/Query.h"
#include "platform/web/WebResponse.h"
#include "web/application/WorkerDocumentStore.h"
#include "core/repository/store/RepositoryRows.h"
#include "support/DbTestKit.h"
#include "../extension/WebAppTestKit.h"

#include <QImage>
#include <QMap>
#include <QPointer>
#include <QtTest>

namespace {

// Runs chart documents through the web chart functions in process, against a SQLite file that
// initTestCase fills once for the whole run. Most cases are rows of a data function: a document is
// assembled as lines, given to RunWebChartDocument with a fixture as its sources, and the answer
// is compared as text lines or decoded back into an image whose colours show which layers got
// data. The fixture passes statements and tables on to the served database and keeps a weak
// pointer to what it opened, so a test can count what outlived the call. The remaining cases call
// the drawing, response, line-splitting and served-source functions directly.
const QString Alias = QStringLiteral("CHARTDB");

// A chart of two layers: red bars of AMOUNT and blue bars of COST.
const QString TwoLayerChart = QStringLiteral(
    "object DBChart1: TDBChart\n"
    "  Color = clWhite\n"
    "  View3D = False\n"
    "  object Series1: TBarSeries\n"
    "    SeriesColor = clRed\n"
    "    Title = '销售额'\n"
    "    XLabelsSource = 'NAME'\n"
    "    YValues.ValueSource = 'AMOUNT'\n"
    "  end\n"
    "  object Series2: TBarSeries\n"
    "    SeriesColor = clBlue\n"
    "    Title = '成本'\n"
    "    XLabelsSource = 'NAME'\n"
    "    YValues.ValueSource = 'COST'\n"
    "  end\n"
    "end");
const QString EmptyChart = QStringLiteral("object DBChart1: TDBChart\nend");

QStringList Document(const QString& layerIds, const QStringList& sources, const QString& chart = TwoLayerChart)
{
    return QStringList{layerIds, QString::number(sources.size())} + sources + chart.split(u'\n');
}

// Pixels of the layers' colours: pure red for the first, pure blue for the second.
int CountColour(const QImage& image, QRgb colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            // JPEG shifts colours, so a channel may differ by up to 39: for red, (216, 39, 39)
            // still counts and (215, 0, 0) does not. White is not taken for red or blue, since two
            // of its channels are 255 away. The && chain binds before +=, which adds 0 or 1.
            n += qAbs(qRed(p) - qRed(colour)) < 40 && qAbs(qGreen(p) - qGreen(colour)) < 40
              && qAbs(qBlue(p) - qBlue(colour)) < 40;
        }
    return n;
}

// Owns the result and lends it out as a raw pointer: the data set lives exactly as long as the
// run, so a run kept too long shows up in StillOpen.
class TFixtureRun final : public TWebChartQueryRun {
public:
    explicit TFixtureRun(std::unique_ptr<TDataSet> data) : FData(std::move(data)) {}
    TDataSet* ResultTable() const override { return FData.get(); }

private:
    std::unique_ptr<TDataSet> FData;
};

// The served database's statements and tables, with query documents of the
// fixture's own: each path has a dialog or not, and runs to the rows of a
// statement, or writes a text in place of the run. Everything opened is watched.
class TFixtureSources final : public TWebChartSources {
public:
    // The member order matters, because answers() fills these by position as {Dialog, Sql,
    // Written}. Sql wins: Written is used only when Sql is empty.
    struct TDocument {
        bool Dialog = false;
        QString Sql;      // the result's statement; empty: the run gives nothing
        QString Written;  // what the run writes when it gives nothing
    };
    QMap<QString, TDocument> Documents;
    // Weak pointers that become null when the data set is destroyed. Entries stay in the list, so
    // it also covers data sets whose owner is long gone.
    QList<QPointer<QObject>> Opened;
    // Paths in the order they were run, repeats included, which lets a row prove that a shared
    // source ran once or that nothing ran.
    QStringList Runs;

    // If the served call throws, Watch is not reached and nothing is recorded, so a failed opening
    // leaves no entry to count.
    std::unique_ptr<TDataSet> OpenSql(const QString& sql) override { return Watch(FServed->OpenSql(sql)); }
    std::unique_ptr<TDataSet> OpenTable(const QString& table) override { return Watch(FServed->OpenTable(table)); }
    bool NeedsDialog(const QString& path) override
    {
        // An unknown path has to raise here: value() would quietly give a document without a
        // dialog. The "a missing document" failure row gets its message from this throw.
        if (!Documents.contains(path))
            throw Exception(QStringLiteral("[%1] 没有找到.").arg(path));
        return Documents[path].Dialog;
    }
    std::unique_ptr<TWebChartQueryRun> RunChartSourceQuery(const QString& path, QStringList& lines) override
    {
        Runs.append(path);
        const TDocument document = Documents.value(path);
        // Null together with a line stands for two situations that the caller must tell apart: a
        // document with a dialog has written its form, which becomes the answer, while one without
        // a dialog had no data and its layer stays empty.
        if (document.Sql.isEmpty()) {
            lines.append(document.Written);
            return nullptr;
        }
        // Goes through the fixture's own OpenSql rather than FServed, so that the run's data set
        // is watched as well.
        return std::make_unique<TFixtureRun>(OpenSql(document.Sql));
    }
    int StillOpen() const
    {
        return int(std::count_if(Opened.cbegin(), Opened.cend(), [](const QPointer<QObject>& p) { return !p.isNull(); }));
    }

private:
    // Takes the address before ownership moves on to the caller; the QPointer built from it owns
    // nothing and does not prolong the data set's life.
    std::unique_ptr<TDataSet> Watch(std::unique_ptr<TDataSet> data)
    {
        Opened.append(data.get());
        return data;
    }
    std::unique_ptr<TWebChartSources> FServed = ServedChartSources();
};

TWebFields Fields(const QList<QPair<QString, QString>>& items)
{
    TWebFields fields;
    for (const auto& [name, value] : items)
        fields.Add(name, value);
    return fields;
}

} // namespace

class TestWebCharts : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void answers_data();
    void answers();
    void failures_data();
    void failures();
    void pictureFormats_data();
    void pictureFormats();
    void pictureInTheAnswer();
    void hugeDocumentRefusedUndecoded();
    void servedQueryDocuments_data();
    void servedQueryDocuments();

private:
    // Holds the folder of charts.sqlite. It must outlive the connections opened on that file, so
    // cleanupTestCase releases it by hand and in order.
    std::unique_ptr<TDbTestFolder> FDb;
};

void TestWebCharts::initTestCase()
{
    // A chart's text names its class, and an unregistered name raises, as the TNoSuchChart row
    // shows; without this call the charts here could not be built.
    RegisterChartClass<TDBChart>();
    FDb = std::make_unique<TDbTestFolder>();
    // The steps build on each other: the alias must be known before it is opened, and the system
    // tables must exist before the tree and the documents are stored in them.
    AddSqliteAlias(Alias, FDb->Path(QStringLiteral("charts.sqlite")));
    OpenWorkerConnection(Alias, {});
    for (const TSystemTableEntry& table : WebSystemTables())
        CreateSystemTable(table.Name, table.Spec, table.AddDualRow);
    InstallWebDocumentStore();
    // 738000/1000 is the key of the folder 公共盘 and must match row.Folder below, which places the
    // stored documents in it.
    SetStoredTree(Alias, {QStringLiteral("1/公共盘|738000/1000*")});
    const auto store = [](const QString& name, const QString& dialog) {
        TDocumentRow row;
        row.Name = name;
        row.Folder = {738000, 1000};
        // The dialog argument is a whole attribute with its leading blank, so an empty string
        // leaves the attribute out altogether. That keeps "attribute missing" and "attribute
        // empty" apart as two stored cases.
        row.Content = QStringLiteral("<?xml version=\"1.0\"?>\r\n<查询 标题=\"%1\" 数据集=\"1\"%2/>").arg(name, dialog).toUtf8();
        TRepositoryRows(Alias).Insert(row);
    };
    store(QStringLiteral("有对话框.QRY"), QStringLiteral(" 对话框文件=\"DB\\公共盘\\条件.FRM\""));
    store(QStringLiteral("空对话框.QRY"), QStringLiteral(" 对话框文件=\"\""));
    store(QStringLiteral("无对话框.QRY"), QString());
    ExecWithValues(Alias, QStringLiteral("CREATE TABLE SALES (NAME VARCHAR(10), AMOUNT FLOAT, COST FLOAT)"));
    ExecWithValues(Alias, QStringLiteral("INSERT INTO SALES VALUES ('一月', 12, 8), ('二月', 19, 11), ('三月', 7, 6)"));
    // Same columns as SALES but no rows: the layer's field names still exist, so an empty layer
    // here comes from missing rows and not from a missing field.
    ExecWithValues(Alias, QStringLiteral("CREATE TABLE NOSALES (NAME VARCHAR(10), AMOUNT FLOAT, COST FLOAT)"));
}

void TestWebCharts::cleanupTestCase()
{
    // Connections go first, since the folder about to be removed holds the file they have open.
    CloseAllDatabases();
    FDb.reset();
}

void TestWebCharts::answers_data()
{
    QTest::addColumn<QStringList>("document");
    QTest::addColumn<QString>("chartField");
    // When lines are wanted the two colour columns are not read, so their false values in those
    // rows say nothing.
    QTest::addColumn<QStringList>("wantLines");  // empty: a picture
    QTest::addColumn<bool>("wantRed");           // the first layer drawn
    QTest::addColumn<bool>("wantBlue");          // the second layer drawn
    QTest::addColumn<QStringList>("wantRuns");

    // A source line is id|kind|text, with kind 0 for a statement, 1 for a table and 2 for a query
    // document's path. The blanks around this statement are deliberate input: it has to run with
    // them.
    const QString sql = QStringLiteral("41|0| select NAME, AMOUNT, COST from SALES ");
    // The ids come from the request's id1=5 and id2=7. With chart=2 in the request the link must
    // carry chart=1 in its place, not both.
    const QStringList link{QStringLiteral("<p>"), QStringLiteral("<img src=\"query?id1=5&id2=7&chart=1\">")};
    const QStringList none;
    QTest::newRow("page: the picture's link") << Document("41,41", {sql}) << "" << link << false << false << none;
    QTest::newRow("chart=2 is a page too, and the link asks once") << Document("41,41", {sql}) << "2" << link << false << false << none;
    QTest::newRow("picture over SQL") << Document("41,41", {sql}) << "1" << none << true << true << none;
    QTest::newRow("picture over a table") << Document("3,3", {"3|1|SALES"}) << "1" << none << true << true << none;
    QTest::newRow("a source without rows leaves its layer empty")
        << Document("3,4", {"3|0|select NAME, AMOUNT, COST from SALES", "4|0|select NAME, AMOUNT, COST from NOSALES"})
        << "1" << none
        << true << false << none;
    // One id for two layers: the first layer takes source 41 and the second stays unbound, so only
    // red is drawn. The opposite case, more ids than layers, is an error in failures_data.
    QTest::newRow("fewer ids than layers") << Document("41", {"41|0|select NAME, AMOUNT, COST from SALES"}) << "1" << none
                                           << true << false << none;
    // Id 0 has no source line and is not looked up as one, unlike 42 in failures_data, which
    // raises.
    QTest::newRow("a layer without source, 0") << Document("0,41", {"41|0|select NAME, AMOUNT, COST from SALES"}) << "1"
                                               << none << false << true << none;
    QTest::newRow("an empty chart is a picture") << Document("", {}, EmptyChart) << "1" << none << false << false << none;
    QTest::newRow("a document without data leaves its layer empty")
        << Document("1,2", {"1|2|DB\\盘\\无数据.QRY", "2|0|select NAME, AMOUNT, COST from SALES"}) << "1" << none << false
        << true << QStringList{"DB\\盘\\无数据.QRY"};
    // Both layers name source 1, yet one run is wanted: the result is shared between them, red
    // from AMOUNT and blue from COST.
    QTest::newRow("a document's result feeds its layers")
        << Document("1,1", {"1|2|DB\\盘\\销售.QRY"}) << "1" << none << true << true << QStringList{"DB\\盘\\销售.QRY"};
    // Asked with chart=1, so the dialog rule has to be applied before the picture is attempted,
    // and before either document runs.
    QTest::newRow("two dialog sources: the message, nothing runs")
        << Document("1,2", {"1|2|DB\\盘\\对话甲.QRY", "2|2|DB\\盘\\对话乙.QRY"}) << "1"
        << QStringList{TwoDialogSourcesParagraph} << false << false << none;
    QTest::newRow("one dialog source: its dialog first")
        << Document("1,2", {"1|2|DB\\盘\\要对话.QRY", "2|0|select NAME, AMOUNT, COST from SALES"}) << ""
        << QStringList{"<form>对话框</form>"} << false << false << QStringList{"DB\\盘\\要对话.QRY"};
    // No chart field is sent, yet a picture is wanted: once a dialog source gives rows, the answer
    // is the chart itself. The next row has no dialog source and gets the link without running
    // anything.
    QTest::newRow("the dialog's post is answered with the picture")
        << Document("1,2", {"1|2|DB\\盘\\已对话.QRY", "2|0|select NAME, AMOUNT, COST from SALES"}) << "" << none << true
        << true << QStringList{"DB\\盘\\已对话.QRY"};
    QTest::newRow("a document without dialog: the page's link")
        << Document("1,1", {"1|2|DB\\盘\\销售.QRY"}) << "" << link << false << false << none;
}

void TestWebCharts::answers()
{
    QFETCH(QStringList, document);
    QFETCH(QString, chartField);
    QFETCH(QStringList, wantLines);
    // Made anew for each data row, so Runs and Opened start empty.
    TFixtureSources sources;
    sources.Documents.insert(QStringLiteral("DB\\盘\\无数据.QRY"), {false, QString(), QStringLiteral("<p class=\"normal\">[无数据] 无可用数据.")});
    sources.Documents.insert(QStringLiteral("DB\\盘\\销售.QRY"), {false, QStringLiteral("select NAME, AMOUNT, COST from SALES"), QString()});
    sources.Documents.insert(QStringLiteral("DB\\盘\\对话甲.QRY"), {true, QStringLiteral("select * from SALES"), QString()});
    sources.Documents.insert(QStringLiteral("DB\\盘\\对话乙.QRY"), {true, QStringLiteral("select * from SALES"), QString()});
    sources.Documents.insert(QStringLiteral("DB\\盘\\要对话.QRY"), {true, QString(), QStringLiteral("<form>对话框</form>")});
    sources.Documents.insert(QStringLiteral("DB\\盘\\已对话.QRY"), {true, QStringLiteral("select NAME, AMOUNT, COST from SALES"), QString()});

    TWebChartRequest request;
    request.QueryFields = Fields({{"id1", "5"}, {"id2", "7"}});
    // An empty column means the field is absent from the request. failures() differs: it sends the
    // field even when its value is empty.
    if (!chartField.isEmpty())
        request.QueryFields.Add(QStringLiteral("chart"), chartField);
    request.FileName = QStringLiteral("销售.CHT");
    const TWebChartAnswer answer = RunWebChartDocument(document, request, sources);
    // Checked while the answer is still alive and before the two kinds of answer part, so the
    // sources must have been freed by the call itself, not by destroying its result.
    QCOMPARE(sources.StillOpen(), 0);
    QTEST(sources.Runs, "wantRuns");
    if (!wantLines.isEmpty()) {
        QCOMPARE(answer.Lines, wantLines);
        QVERIFY(!answer.Picture);
        return;
    }
    QVERIFY(answer.Picture);
    QCOMPARE(answer.Picture->ContentType, QStringLiteral("image/jpeg"));
    QCOMPARE(answer.Picture->FileName, QStringLiteral("销售.jpg"));
    const QImage image = QImage::fromData(answer.Picture->Bytes, "JPEG");
    // The request sets no format, so this is the default size.
    QCOMPARE(image.size(), QSize(600, 480));
    QFETCH(bool, wantRed);
    QFETCH(bool, wantBlue);
    // More than 200 near-colour pixels counts as a drawn layer; a few stray ones from compression
    // do not turn a missing layer into a drawn one.
    QCOMPARE(CountColour(image, qRgb(255, 0, 0)) > 200, wantRed);
    QCOMPARE(CountColour(image, qRgb(0, 0, 255)) > 200, wantBlue);
}

void TestWebCharts::failures_data()
{
    QTest::addColumn<QStringList>("document");
    QTest::addColumn<QString>("chartField");
    QTest::addColumn<QString>("wantMessage");  // a part of it

    const QString sql = QStringLiteral("41|0|select NAME, AMOUNT, COST from SALES");
    // Reported on the page already, not as a picture the browser cannot show.
    QTest::newRow("an id no source line has") << Document("41,42", {sql}) << "" << "[42] 没有对应的数据源行";
    QTest::newRow("more ids than layers") << Document("41,41,41", {sql}) << "" << "多于图表的 2 个图层";
    // The empty id line is valid; it is the source count "x" that cannot be read.
    QTest::newRow("line 1 no number") << QStringList{"", "x"} + EmptyChart.split(u'\n') << "" << "'x' 不是有效的整数值";
    QTest::newRow("unregistered class") << Document("", {}, QStringLiteral("object A: TNoSuchChart\nend")) << ""
                                        << "TNoSuchChart";
    // failures() registers no documents, so any path is unknown. The message can only come from
    // NeedsDialog, which shows that dialogs are asked about even when just the page is wanted.
    QTest::newRow("a missing document") << Document("1", {"1|2|DB\\盘\\没有.QRY"}) << "" << "没有找到";
    // Raised while the sources are open: those opened before are freed.
    QTest::newRow("a statement that fails")
        << Document("41,2", {sql, "2|0|select NOPE from NOTABLE"}) << "1" << "NOTABLE";
    QTest::newRow("a table that does not exist") << Document("41,2", {sql, "2|1|NOTABLE"}) << "1" << "NOTABLE";
}

void TestWebCharts::failures()
{
    QFETCH(QStringList, document);
    QFETCH(QString, chartField);
    QFETCH(QString, wantMessage);
    TFixtureSources sources;
    TWebChartRequest request;
    request.QueryFields = Fields({{"id1", "5"}, {"id2", "7"}, {"chart", chartField}});
    try {
        RunWebChartDocument(document, request, sources);
        // Records the failure and leaves the test; it does not raise an Exception, so the handler
        // below cannot mistake it for the expected error.
        QFAIL("no error");
    } catch (const Exception& e) {
        QVERIFY2(e.Message().contains(wantMessage), qPrintable(e.Message()));
    }
    // By now the stack is unwound, so this counts what the exception's path failed to free.
    QCOMPARE(sources.StillOpen(), 0);
}

void TestWebCharts::pictureFormats_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("bitmap");
    QTest::addColumn<QString>("storedName");
    QTest::addColumn<QString>("wantType");  // empty: refused
    QTest::addColumn<QString>("wantName");
    QTest::newRow("jpeg") << 600 << 480 << false << "Sales.CHT" << "image/jpeg" << "Sales.jpg";
    QTest::newRow("bitmap") << 320 << 200 << true << "Sales.cht" << "image/bmp" << "Sales.bmp";
    QTest::newRow("a name with line breaks") << 10 << 10 << false << "a\r\nb\rc\n.CHT" << "image/jpeg" << "abc.jpg";
    // 4096 x 4096 = 16,777,216 pixels is the largest area accepted. One more row of 4096 makes
    // 16,781,312 and is refused.
    QTest::newRow("16 megapixels") << 4096 << 4096 << false << "x.CHT" << "image/jpeg" << "x.jpg";
    QTest::newRow("beyond 16 megapixels") << 4096 << 4097 << false << "x.CHT" << "" << "";
    // 10,000,000,000 pixels do not fit a 32-bit int, so this row holds only if the area is not
    // computed in one.
    QTest::newRow("gigapixels") << 100000 << 100000 << true << "x.CHT" << "" << "";
    // Zero and negative sizes give areas of 0 and -600, which an upper limit alone would let
    // through.
    QTest::newRow("no width") << 0 << 480 << false << "x.CHT" << "" << "";
    QTest::newRow("negative") << 600 << -1 << false << "x.CHT" << "" << "";
}

void TestWebCharts::pictureFormats()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(bool, bitmap);
    QFETCH(QString, storedName);
    QFETCH(QString, wantType);
    // The cast below relies on TwoLayerChart's outermost object being a TDBChart. No data is
    // bound, as only size, type and name are examined.
    std::unique_ptr<TChartComponent> chart = ComponentFromText(TwoLayerChart);
    const TChartPictureFormat format{width, height, bitmap};
    if (wantType.isEmpty()) {
        QVERIFY_THROWS_EXCEPTION(Exception, DrawChartPicture(static_cast<TDBChart&>(*chart), format, storedName));
        return;
    }
    const TWebChartPicture picture = DrawChartPicture(static_cast<TDBChart&>(*chart), format, storedName);
    QCOMPARE(picture.ContentType, wantType);
    QTEST(picture.FileName, "wantName");
    const QImage image = QImage::fromData(picture.Bytes, bitmap ? "BMP" : "JPEG");
    QCOMPARE(image.size(), QSize(width, height));
}

void TestWebCharts::pictureInTheAnswer()
{
    std::unique_ptr<TChartComponent> chart = ComponentFromText(TwoLayerChart);
    const TWebChartPicture picture = DrawChartPicture(static_cast<TDBChart&>(*chart), {}, QStringLiteral("图.CHT"));
    TWebResponse response;
    SendChartPicture(response, picture);
    QVERIFY(!response.IsHtml());
    QCOMPARE(response.ContentType(), QStringLiteral("image/jpeg"));
    QCOMPARE(response.Content(), picture.Bytes);
    // The whole list is compared, so order counts and an extra header fails. The plain file name
    // replaces 图 by one underscore, while filename* carries its UTF-8 bytes E5 9B BE
    // percent-encoded.
    const QList<QPair<QString, QString>> want{
        {QStringLiteral("content-length"), QString::number(picture.Bytes.size())},
        {QStringLiteral("content-disposition"), QStringLiteral("inline; filename=\"_.jpg\"; filename*=UTF-8''%E5%9B%BE.jpg")},
        {QStringLiteral("X-Content-Type-Options"), QStringLiteral("nosniff")}};
    QCOMPARE(response.CustomHeaders(), want);
}

void TestWebCharts::hugeDocumentRefusedUndecoded()
{
    QByteArray content = Document("", {}, EmptyChart).join(QStringLiteral("\r\n")).toUtf8();
    // Four lines: the empty id line, "0", and the two lines of EmptyChart. This shows the content
    // is accepted before the padding is added.
    QCOMPARE(ChartDocumentLinesOf(content, QStringLiteral("小.CHT")).size(), 4);
    // The padding alone exceeds the limit by 1,048,576, so the refusal does not depend on the few
    // characters around it.
    content += "\r\n{" + QByteArray(TComponentTextLimits().MaxLength + 1024 * 1024, 'A') + "}";
    try {
        ChartDocumentLinesOf(content, QStringLiteral("大.CHT"));
        QFAIL("no error");
    } catch (const Exception& e) {
        QVERIFY2(e.Message().startsWith(QStringLiteral("图表文档 [大.CHT] 太大")), qPrintable(e.Message()));
    }
}

void TestWebCharts::servedQueryDocuments_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("want");  // "dialog", "none" or a part of the error
    // The path's database is the served one, whatever the chart document names.
    QTest::newRow("a dialog file") << "DB\\公共盘\\有对话框.QRY" << "dialog";
    QTest::newRow("an empty dialog file is none") << "DB\\公共盘\\空对话框.QRY" << "none";
    QTest::newRow("no dialog file") << "OTHER\\公共盘\\无对话框.QRY" << "none";
    QTest::newRow("a missing document") << "DB\\公共盘\\没有.QRY" << "不存在";
}

void TestWebCharts::servedQueryDocuments()
{
    QFETCH(QString, path);
    QFETCH(QString, want);
    const std::unique_ptr<TWebChartSources> sources = ServedChartSources();
    try {
        // For the missing document, want is part of an error text, so a call that returned
        // normally would compare "none" with it and fail; the handler cannot be bypassed
        // unnoticed.
        QCOMPARE(sources->NeedsDialog(path) ? QStringLiteral("dialog") : QStringLiteral("none"), want);
    } catch (const Exception& e) {
        QVERIFY2(e.Message().contains(want), qPrintable(e.Message()));
    }
    // Without a request to take values from, a query document does not run: it
    // raises, never an empty layer (the host test runs them with a request).
    QStringList lines;
    // Holds for the missing document too. The lines must stay empty, so nothing may be written
    // before the error is raised.
    QVERIFY_THROWS_EXCEPTION(Exception, sources->RunChartSourceQuery(path, lines));
    QVERIFY(lines.isEmpty());
}

QTEST_MAIN(TestWebCharts)
#include "tst_webcharts.moc"
