// Stored query documents through a real qmweb-host on SQLite.
#include "WebQueryHostCases.h"

#include <QtTest>

// Runs each numbered query case against a web site of its own on SQLite. The data rows hand a case
// number to cases(), which picks SQLite, prepares the site and only then calls RunWebQueryCase; a
// site that fails to prepare ends the row with its own reason.
class TestWebQueryHost : public QObject {
    Q_OBJECT
private slots:
    void cases_data()
    {
        QTest::addColumn<int>("which");
        QTest::newRow("form into query") << 0;
        QTest::newRow("posted values stay values") << 1;
        QTest::newRow("statements and messages") << 2;
        QTest::newRow("workbooks") << 3;
        QTest::newRow("chart of a dialog query") << 4;
        QTest::newRow("time conditions") << 5;
        QTest::newRow("a large workbook streamed") << 6;
        QTest::newRow("every control refuses injection") << 7;
        QTest::newRow("bad input") << 8;
    }
    void cases()
    {
        QFETCH(int, which);
        TWebAppSite site;
        site.UseSqlite();
        QString why;
        QVERIFY2(site.Prepare(&why), qPrintable(why));
        RunWebQueryCase(site, which);
    }
};

QTEST_GUILESS_MAIN(TestWebQueryHost)
#include "tst_webqueryhost.moc"
