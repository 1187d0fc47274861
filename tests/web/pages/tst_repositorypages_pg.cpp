// The repository and query pages in real qmweb-host processes on PostgreSQL.
#include "RepositoryPagesCases.h"

#include <QtTest>

// Runs the same shared checks as rows against PostgreSQL, with a scratch database and a site
// object built anew for each row.
class TestRepositoryPagesPg : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { qputenv("LC_ALL", "zh_CN.UTF-8"); }
    void cases_data()
    {
        QTest::addColumn<int>("which");
        QTest::newRow("repository page") << 0;
        QTest::newRow("query page") << 1;
        QTest::newRow("recent files") << 2;
    }
    void cases()
    {
        QFETCH(int, which);
        QM_REQUIRE_PG(pg);
        // Declared before the site, so it is destroyed after it: locals go in reverse order, and
        // the site works in the database named here.
        TPgScratchDatabase scratch(pg);
        TRepositorySite site;
        site.UsePostgres(pg, scratch.Name);
        QString why;
        QVERIFY2(site.Prepare(&why), qPrintable(why));
        if (which == 0)
            CheckOrganPage(site);
        else if (which == 1)
            CheckQueryPage(site);
        else
            CheckRecentFiles(site);
    }
};

QTEST_MAIN(TestRepositoryPagesPg)
#include "tst_repositorypages_pg.moc"
