/*
 * Checks that the ODBC data source list contains the fixture's entries and that some driver is
 * listed, and checks password masking in connection strings against a table of inputs and outputs.
 */
#include "core/schema/connections/OdbcCatalog.h"
#include "support/TestPg.h"
#include <QTest>

// The drivers and DSNs the editor offers come from the driver manager; passwords
// in connection strings never show.
class TstOdbcCatalog : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void listsTheFixturesDriversAndDsns();
    void masksPasswords_data();
    void masksPasswords();
};

void TstOdbcCatalog::listsTheFixturesDriversAndDsns()
{
    QM_REQUIRE_PG(pg);
    const QStringList dsns = ListOdbcDataSources();
    QVERIFY2(dsns.contains(pg.OdbcPgDsn), qPrintable(dsns.join(QLatin1Char(','))));
    QVERIFY(dsns.contains(pg.OdbcSqliteDsn));
    QVERIFY(!ListOdbcDrivers().isEmpty());
}

void TstOdbcCatalog::masksPasswords_data()
{
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    // The mask is eight asterisks whatever the password: secret has six characters and x in the
    // next row has one, so the length does not show either.
    QTest::newRow("pwd") << "DSN=a;UID=u;PWD=secret" << "DSN=a;UID=u;PWD=********";
    QTest::newRow("password first, any case") << "password=x;DSN=a" << "password=********;DSN=a";
    QTest::newRow("braced with semicolon") << "DSN=a;PWD={s;e};UID=u" << "DSN=a;PWD=********;UID=u";
    QTest::newRow("none") << "DSN=a;UID=u" << "DSN=a;UID=u";
    // PWD counts only as the whole key of an entry; here the key is DSN and MYPWD=1 is its value.
    QTest::newRow("key inside a value untouched") << "DSN=MYPWD=1" << "DSN=MYPWD=1";
}

void TstOdbcCatalog::masksPasswords()
{
    QFETCH(QString, in);
    QFETCH(QString, out);
    QCOMPARE(MaskConnectionString(in), out);
}

QTEST_MAIN(TstOdbcCatalog)
#include "tst_odbccatalog.moc"
