// Stored query documents through a real qmweb-host on PostgreSQL.
#include "WebQueryHostCases.h"
#include "support/DbTestKit.h"
#include "support/TestPg.h"

#include <QtTest>

// Runs the numbered query cases on PostgreSQL, each row in a scratch database of its own. The
// scratch database is made before the site, which needs its name and, being declared later, is
// destroyed first. The numbers are those RunWebQueryCase takes; 3 and 6 have no row here.
class TestWebQueryHostPg : public QObject {
    Q_OBJECT
private slots:
    void cases_data()
    {
        QTest::addColumn<int>("which");
        QTest::newRow("form into query") << 0;
        QTest::newRow("posted values stay values") << 1;
        QTest::newRow("statements and messages") << 2;
        QTest::newRow("chart of a dialog query") << 4;
        QTest::newRow("time conditions") << 5;
        QTest::newRow("every control refuses injection") << 7;
        QTest::newRow("bad input") << 8;
    }
    void cases()
    {
        QFETCH(int, which);
        QM_REQUIRE_PG(pg);
        TPgScratchDatabase scratch(pg);
        TWebAppSite site;
        site.UsePostgres(pg, scratch.Name);
        QString why;
        QVERIFY2(site.Prepare(&why), qPrintable(why));
        RunWebQueryCase(site, which);
    }
};

QTEST_GUILESS_MAIN(TestWebQueryHostPg)
#include "tst_webqueryhost_pg.moc"
