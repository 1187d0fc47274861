// The extension qmweb on PostgreSQL in real qmweb-host processes.
#include "WebAppCases.h"
#include "WebAppTestKit.h"

#include <QtTest>

class TestWebExtensionPg : public QObject {
    Q_OBJECT
private slots:
    void cases_data();
    void cases();
};

// Data rows give each case its own run of cases(), and so a database of its own.
void TestWebExtensionPg::cases_data()
{
    QTest::addColumn<int>("which");
    QTest::newRow("login table") << 0;
    QTest::newRow("two hosts") << 1;
}

void TestWebExtensionPg::cases()
{
    QFETCH(int, which);
    QM_REQUIRE_PG(pg);
    // The scratch database is declared before the site, so the site is destroyed first.
    TPgScratchDatabase scratch(pg);
    TWebAppSite site;
    site.UsePostgres(pg, scratch.Name);
    QString why;
    QVERIFY2(site.Prepare(&why), qPrintable(why));
    if (which == 0)
        CheckLoginTable(site);
    else
        CheckTwoHosts(site);
}

QTEST_MAIN(TestWebExtensionPg)
#include "tst_webextension_pg.moc"
