// A new user's walk through a query site in headless Chromium (journey.py): the
// login, the repository, a query's form and its rows, the filled workbook opened by
// openpyxl and a chart's picture; on SQLite and PostgreSQL, on one qmweb-host and
// again on two behind nginx, where any host answers any request of the session.
#include "../query/WebQueryHostCases.h"
#include "support/DbTestKit.h"
#include "support/TestPg.h"

#include <QImage>
#include <QSet>
#include <QtTest>
#include <optional>

class TstWebJourney : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void walk_data();
    void walk();
};

namespace {

// The colours of a picture, counted up to a bound: a blank or one-colour picture
// has one or two.
int Colours(const QImage& picture, int bound)
{
    QSet<QRgb> seen;
    for (int y = 0; y < picture.height() && seen.size() < bound; y += 2)
        for (int x = 0; x < picture.width() && seen.size() < bound; x += 2)
            seen.insert(picture.pixel(x, y));
    return int(seen.size());
}

} // namespace

void TstWebJourney::walk_data()
{
    QTest::addColumn<bool>("postgres");
    QTest::newRow("sqlite") << false;
    QTest::newRow("postgresql") << true;
}

void TstWebJourney::walk()
{
    if (!QFileInfo::exists(QStringLiteral("/usr/bin/chromium")) || !QFileInfo::exists(QStringLiteral("/usr/bin/chromedriver")))
        QSKIP("headless Chromium is not installed (tools/install-deps.sh)");
    QFETCH(bool, postgres);
    TWebAppSite site;
    std::unique_ptr<TPgScratchDatabase> scratch;
    if (postgres) {
        QM_REQUIRE_PG(pg);
        scratch = std::make_unique<TPgScratchDatabase>(pg);
        site.UsePostgres(pg, scratch->Name);
    } else {
        site.UseSqlite();
    }
    site.SetWebOption(QStringLiteral("TrustedProxies"), QStringLiteral("127.0.0.1"));
    QString why;
    QVERIFY2(site.Prepare(&why), qPrintable(why));
    StoreQueryJourney();
    // One host alone, then that host and a second one behind nginx.
    TWebHost first, second;
    TNginxProxy nginx;
    QVERIFY2(first.Start(site.PublishFolder(), &why), qPrintable(why));
    QVERIFY2(second.Start(site.PublishFolder(), &why), qPrintable(why));
    QVERIFY2(nginx.Start({first.Port, second.Port}, &why), qPrintable(why));

    // Screenshots to look at go to QM_E2E_OUT when it is set.
    QTemporaryDir scratchShots;
    const QString out = qEnvironmentVariable("QM_E2E_OUT", scratchShots.path()) + QLatin1Char('/') + QString::fromLatin1(QTest::currentDataTag());
    QVERIFY(QDir().mkpath(out));
    const QStringList walks{QStringLiteral("one-host"), QStringLiteral("nginx")};
    QProcess browse;
    browse.setProcessChannelMode(QProcess::MergedChannels);
    browse.start(QStringLiteral("/usr/bin/python3"),
                 {QFINDTESTDATA("journey.py"), out, QStringLiteral("old"), QStringLiteral("oldpw"),
                  walks.at(0) + QStringLiteral("=http://127.0.0.1:%1").arg(first.Port),
                  walks.at(1) + QStringLiteral("=http://127.0.0.1:%1").arg(nginx.Port)});
    QVERIFY(browse.waitForFinished(180000));
    const QString said = QString::fromUtf8(browse.readAll());
    qInfo("%s", qPrintable(said.trimmed()));
    QVERIFY2(browse.exitStatus() == QProcess::NormalExit && browse.exitCode() == 0, qPrintable(said));

    // Each chart picture as the browser fetched it: a JPEG that decodes, with bars on it.
    for (const QString& walk : walks) {
        const QImage picture(out + QLatin1Char('/') + walk + QStringLiteral("-chart.jpg"), "JPEG");
        QVERIFY2(!picture.isNull(), qPrintable(walk));
        QCOMPARE(picture.size(), QSize(600, 480));
        QVERIFY2(Colours(picture, 16) >= 16, qPrintable(walk + QStringLiteral(": ") + QString::number(Colours(picture, 16))));
    }
    // Nothing the walks ran changed a row.
    QCOMPARE(ColumnValues(QStringLiteral("WEBDB"), QStringLiteral("select count(*) from EMP")), QStringList{QStringLiteral("4")});
}

QTEST_GUILESS_MAIN(TstWebJourney)
#include "tst_webjourney.moc"
