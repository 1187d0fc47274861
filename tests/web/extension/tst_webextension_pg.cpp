// The extension qmweb on PostgreSQL in real qmweb-host processes.
#include "WebAppCases.h"
#include "WebAppTestKit.h"

#include <QtTest>

class TestWebExtensionPg : public QObject {
    Q_OBJECT
private slots:
    void loginTable();
    void twoHosts();
};

void TestWebExtensionPg::loginTable()
{
    QM_REQUIRE_PG(pg);
    TPgScratchDatabase scratch(pg);
    TWebAppSite site;
    site.UsePostgres(pg, scratch.Name);
    QString why;
    QVERIFY2(site.Prepare(&why), qPrintable(why));
    CheckLoginTable(site);
}

void TestWebExtensionPg::twoHosts()
{
    QM_REQUIRE_PG(pg);
    TPgScratchDatabase scratch(pg);
    TWebAppSite site;
    site.UsePostgres(pg, scratch.Name);
    QString why;
    QVERIFY2(site.Prepare(&why), qPrintable(why));
    CheckTwoHosts(site);
}

QTEST_MAIN(TestWebExtensionPg)
#include "tst_webextension_pg.moc"
