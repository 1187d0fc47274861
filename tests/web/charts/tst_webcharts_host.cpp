// Chart documents through a real qmweb-host on SQLite, as a browser asks for them:
// the query page with the picture's link, the picture itself (JPEG or BMP, its
// headers), and the error paragraph or message in place of a picture.
#include "../extension/WebAppTestKit.h"
#include "core/repository/store/RepositoryRows.h"

#include <QImage>
#include <QProcess>
#include <QtTest>

namespace {

const QString Alias = QStringLiteral("WEBDB");

const QString BarChart = QStringLiteral(
    "object DBChart1: TDBChart\r\n"
    "  Title.Text.Strings = (\r\n"
    "    '各月销售')\r\n"
    "  object Series1: TBarSeries\r\n"
    "    SeriesColor = clRed\r\n"
    "    Title = '销售额'\r\n"
    "    XLabelsSource = 'NAME'\r\n"
    "    YValues.ValueSource = 'AMOUNT'\r\n"
    "  end\r\n"
    "end\r\n");

// A chart document in the disk 公共盘 (which the group of "old" may open); its ids.
TRepositoryId StoreChart(const QString& name, const QString& head)
{
    TDocumentRow row;
    row.Name = name;
    row.Folder = {738000, 1000};
    row.Content = (head + (head.endsWith(QLatin1String("\r\n")) ? QString() : QStringLiteral("\r\n")) + BarChart).toUtf8();
    return TRepositoryRows(Alias).Insert(row);
}

QString Query(const TRepositoryId& id, const QString& more = QString())
{
    return QStringLiteral("/qmweb/query?id1=%1&id2=%2%3").arg(id.Date).arg(id.Time).arg(more);
}

} // namespace

class TestWebChartsHost : public QObject {
    Q_OBJECT
private slots:
    void chartsOnTheQueryPage();
};

void TestWebChartsHost::chartsOnTheQueryPage()
{
    TWebAppSite site;
    site.UseSqlite();
    QString why;
    QVERIFY2(site.Prepare(&why), qPrintable(why));
    ExecWithValues(Alias, QStringLiteral("CREATE TABLE SALES (NAME VARCHAR(10), AMOUNT FLOAT)"));
    ExecWithValues(Alias, QStringLiteral("INSERT INTO SALES VALUES ('一月', 12), ('二月', 19), ('三月', 7)"));
    const QString sql = QStringLiteral("7|0|select NAME, AMOUNT from SALES");
    const TRepositoryId sales = StoreChart(QStringLiteral("销售.CHT"), QStringLiteral("7\r\n1\r\n") + sql);
    const TRepositoryId table = StoreChart(QStringLiteral("表.cht"), QStringLiteral("3\r\n1\r\n3|1|SALES"));
    const TRepositoryId unknownId = StoreChart(QStringLiteral("坏.CHT"), QStringLiteral("8\r\n1\r\n") + sql);
    const TRepositoryId tooMany = StoreChart(QStringLiteral("多.CHT"), QStringLiteral("7,7\r\n1\r\n") + sql);
    const TRepositoryId empty = StoreChart(QStringLiteral("空.CHT"), QStringLiteral("\r\n0"));
    TDocumentRow query;
    query.Name = QStringLiteral("无.QRY");
    query.Folder = {738000, 1000};
    query.Content = QStringLiteral("<?xml version=\"1.0\"?>\r\n<查询 标题=\"无\" 数据集=\"1\" 重复执行=\"0\" 对话框文件=\"\" "
                                   "简单查询=\"select NAME, AMOUNT from SALES\" 允许映射=\"0\" 允许编辑=\"0\" 筛选=\"\" 行数=\"-1\" "
                                   "统计列=\"\" 允许合计=\"0\" 允许总计=\"0\" 输出表名=\"\" 输出表模式=\"5\"/>")
                        .toUtf8();
    TRepositoryRows(Alias).Insert(query);
    const TRepositoryId document = StoreChart(QStringLiteral("查询.CHT"), QStringLiteral("1\r\n1\r\n1|2|WEBDB\\公共盘\\无.QRY"));

    TWebHost host;
    QVERIFY2(host.Start(site.PublishFolder(), &why), qPrintable(why));
    TWebBrowser browser(host.Port);
    QCOMPARE(LogInAs(browser, QStringLiteral("old"), QStringLiteral("oldpw")).Status, 302);

    // The page holds the link, also when asked with chart=2; the link asks once.
    const QString link = QStringLiteral("<img src=\"query?id1=%1&id2=%2&chart=1\">").arg(sales.Date).arg(sales.Time);
    for (const QString& more : {QString(), QStringLiteral("&chart=2")}) {
        const TWebReply page = browser.Get(Query(sales, more));
        QCOMPARE(page.Status, 200);
        QVERIFY2(page.Body.contains(QStringLiteral("<p>\r\n") + link), qPrintable(page.Body));
    }

    // The picture: a JPEG of the configured size, named after the document.
    TRawAnswer picture = RawGet(host.Port, browser.SessionId, Query(sales, QStringLiteral("&chart=1")));
    QCOMPARE(picture.Status, 200);
    QCOMPARE(picture.Headers.value(QStringLiteral("content-type")), QStringLiteral("image/jpeg"));
    QCOMPARE(picture.Headers.value(QStringLiteral("x-content-type-options")), QStringLiteral("nosniff"));
    QCOMPARE(picture.Headers.value(QStringLiteral("content-length")), QString::number(picture.Body.size()));
    QVERIFY2(picture.Headers.value(QStringLiteral("content-disposition")).startsWith(QStringLiteral("inline; filename=\"__.jpg\"; filename*=UTF-8''")),
             qPrintable(picture.Headers.value(QStringLiteral("content-disposition"))));
    QImage image = QImage::fromData(picture.Body, "JPEG");
    QCOMPARE(image.size(), QSize(600, 480));

    // A table source, and an empty chart, are pictures too.
    for (const TRepositoryId& id : {table, empty}) {
        picture = RawGet(host.Port, browser.SessionId, Query(id, QStringLiteral("&chart=1")));
        QCOMPARE(picture.Headers.value(QStringLiteral("content-type")), QStringLiteral("image/jpeg"));
        QCOMPARE(QImage::fromData(picture.Body, "JPEG").size(), QSize(600, 480));
    }

    // A broken document shows the error paragraph on the page, before any picture.
    for (const auto& [id, message] : {std::pair{unknownId, QStringLiteral("[8] 没有对应的数据源行")},
                                      std::pair{tooMany, QStringLiteral("多于图表的 1 个图层")}}) {
        const TWebReply page = browser.Get(Query(id));
        QVERIFY2(page.Body.contains(QStringLiteral("errormark.gif")) && page.Body.contains(message), qPrintable(page.Body));
        QVERIFY(!page.Body.contains(QStringLiteral("chart=1")));
    }

    // A query document without a dialog feeds its layer.
    picture = RawGet(host.Port, browser.SessionId, Query(document, QStringLiteral("&chart=1")));
    QCOMPARE(picture.Headers.value(QStringLiteral("content-type")), QStringLiteral("image/jpeg"));
    QCOMPARE(QImage::fromData(picture.Body, "JPEG").size(), QSize(600, 480));

    // By hand: the page and its picture in headless Chromium, screenshots to look at.
    if (const QString out = qEnvironmentVariable("QM_E2E_OUT"); !out.isEmpty()) {
        QProcess browse;
        browse.setProcessChannelMode(QProcess::ForwardedChannels);
        browse.start(QStringLiteral("/usr/bin/python3"),
                     {QFINDTESTDATA("e2e/charts.py"), QStringLiteral("http://127.0.0.1:%1").arg(host.Port), out,
                      QStringLiteral("old"), QStringLiteral("oldpw"), Query(sales).section(u'?', 1), Query(unknownId).section(u'?', 1)});
        QVERIFY(browse.waitForFinished(120000));
        QCOMPARE(browse.exitCode(), 0);
    }

    // BitmapChart and the size: read again when Config.ini changes.
    site.SetWebOption(QStringLiteral("BitmapChart"), QStringLiteral("1"));
    site.SetWebOption(QStringLiteral("ChartWidth"), QStringLiteral("320"));
    site.SetWebOption(QStringLiteral("ChartHeight"), QStringLiteral("200"));
    picture = RawGet(host.Port, browser.SessionId, Query(sales, QStringLiteral("&chart=1")));
    QCOMPARE(picture.Headers.value(QStringLiteral("content-type")), QStringLiteral("image/bmp"));
    QVERIFY(picture.Headers.value(QStringLiteral("content-disposition")).endsWith(QStringLiteral(".bmp")));
    QCOMPARE(QImage::fromData(picture.Body, "BMP").size(), QSize(320, 200));

    // Beyond 16 megapixels: the error paragraph, never the memory.
    site.SetWebOption(QStringLiteral("ChartWidth"), QStringLiteral("100000"));
    site.SetWebOption(QStringLiteral("ChartHeight"), QStringLiteral("100000"));
    const TWebReply huge = browser.Get(Query(sales, QStringLiteral("&chart=1")));
    QVERIFY2(huge.Body.contains(QStringLiteral("errormark.gif")) && huge.Body.contains(QStringLiteral("ChartWidth")),
             qPrintable(huge.Body));
}

QTEST_MAIN(TestWebChartsHost)
#include "tst_webcharts_host.moc"
