// The repository and query pages in real qmweb-host processes on SQLite.
#include "RepositoryPagesCases.h"

#include <QtTest>

// Each data row gets its own site object, prepared before one of the shared checks runs against
// it, so a check starts from the stored files Prepare inserts.
class TestRepositoryPages : public QObject {
    Q_OBJECT
private slots:
    // Runs once before the first row, so host processes started later can inherit this locale.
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
        TRepositorySite site;
        site.UseSqlite();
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

QTEST_MAIN(TestRepositoryPages)
#include "tst_repositorypages.moc"
