/*
 * Opens the generated sample database through the engine and checks that it is filled and
 * consistent. One test opens a table per data row, the other joins the orders to customers and
 * staff. Both create a TTestProgramFolder before they ask ProgramFile for the database path.
 */
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Table.h"
#include "platform/base/ProgramFolder.h"
#include "support/TestProgramFolder.h"
#include <QTest>

// The sample database the build generates is what a new user first opens: every
// table must open through the engine and its rows must hang together.
class TstSample : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void tablesOpenWithTheirRows_data();
    void tablesOpenWithTheirRows();
    void ordersJoinTheirCustomersAndStaff();
};

void TstSample::tablesOpenWithTheirRows_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("minimumRows");
    // The numbers are lower bounds, so the sample may grow without a change here.
    QTest::newRow("departments") << "DEPT" << 8;
    QTest::newRow("staff") << "STAFF" << 30;
    QTest::newRow("products") << "PRODUCT" << 90;
    QTest::newRow("customers") << "CUSTOMER" << 200;
    QTest::newRow("orders") << "ORDERS" << 1000;
    QTest::newRow("order lines") << "ORDITEM" << 2000;
}

void TstSample::tablesOpenWithTheirRows()
{
    QFETCH(QString, table);
    QFETCH(int, minimumRows);
    TTestProgramFolder folder;
    TTable t;
    t.SetDatabaseName(ProgramFile(QStringLiteral("Sample")));
    t.SetTableName(table);
    t.Open();
    QVERIFY(t.RecordCount() >= minimumRows);
    QVERIFY(!t.Fields(0)->AsString().isEmpty());
}

void TstSample::ordersJoinTheirCustomersAndStaff()
{
    TTestProgramFolder folder;
    TQuery q;
    q.SetDatabaseName(ProgramFile(QStringLiteral("Sample")));
    // A left join keeps an order without a match and fills the other side with nulls, so the count
    // is of orders lacking their customer or employee.
    q.SetSQL(QStringLiteral(
        "select count(*) from ORDERS o left join CUSTOMER c on c.CUSTNO = o.CUSTNO "
        "left join STAFF s on s.EMPNO = o.EMPNO where c.CUSTNO is null or s.EMPNO is null"));
    q.Open();
    QCOMPARE(q.Fields(0)->AsInteger(), 0);

    TTable staff;
    staff.SetDatabaseName(ProgramFile(QStringLiteral("Sample")));
    staff.SetTableName(QStringLiteral("STAFF"));
    staff.Open();
    // Looks at a single staff record: its picture must hold bytes.
    QVERIFY(!staff.FieldByName(QStringLiteral("PHOTO"))->Value().toByteArray().isEmpty());
    QVERIFY(staff.FieldByName(QStringLiteral("NAME"))->AsString().size() >= 2);
}

QTEST_GUILESS_MAIN(TstSample)
#include "tst_sample.moc"
