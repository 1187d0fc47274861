/*
 * Tests copying a table between a local folder, alias PLOCAL, and PostgreSQL, alias PPG, and the
 * clipboard text that names a table. The setup builds ORDERS.DB with 2500 rows, which the paste
 * tests share. Qt runs the tests in the order of their declaration, and that matters: pasting into
 * the own database takes the names ORDERS1 and ORDERS2, which the later paste back from PostgreSQL
 * has to step over. Contents are compared through one helper that reads either side.
 */
#include "schema/tablecommands/PasteTable.h"
#include "common/db/TableCreation.h"
#include "platform/data/AliasRegistry.h"
#include "platform/data/Database.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/ui/Exception.h"
#include "support/TestPg.h"
#include "support/TestProgramFolder.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

// Copying a table with its rows between a local folder and PostgreSQL: names, index
// names and rows as the target's kind wants them; a cancel leaves no table behind.
class TstPasteTable : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void clipboardText_data();
    void clipboardText();
    void pasteIntoOwnDatabaseNumbersTheName();
    void pasteBetweenLocalAndPostgres();
    void cancelLeavesNoTable();
    void unlistedClipboardTableIsRefused();

private:
    QStringList Rows(const QString& db, const QString& table);
    TTestProgramFolder Folder;
    QTemporaryDir Dir;
    // Owned by the test object as its parent; null until the setup has got past the server check.
    TDatabase* Pg = nullptr;
};

void TstPasteTable::initTestCase()
{
    QVERIFY(Folder.IsValid());
    QM_REQUIRE_PG(pg);
    TAliasRegistry reg;
    reg.AddStandardAlias(QStringLiteral("PLOCAL"), Dir.path());
    TConnectionParams p;
    p.Driver = QStringLiteral("POSTGRESQL");
    p.Set(QStringLiteral("Host"), pg.Host);
    p.Set(QStringLiteral("Port"), QString::number(pg.Port));
    p.Set(QStringLiteral("Database"), pg.Database);
    reg.Add(QStringLiteral("PPG"), p);
    Pg = new TDatabase(this);
    Pg->SetDatabaseName(QStringLiteral("PPG"));
    // The login is given once, here. The tables opened on PPG later name just the alias, so this
    // database has to stay open.
    Pg->Params << QStringLiteral("user name=") + pg.User << QStringLiteral("Password=") + pg.Password;
    Pg->Open();
    Session().OpenDatabase(QStringLiteral("PLOCAL"));

    TTable t;
    t.SetDatabaseName(QStringLiteral("PLOCAL"));
    t.SetTableName(QStringLiteral("ORDERS.DB"));
    CreateTableFromSpec(&t, QStringLiteral("ORDNO,CUST,AMOUNT,MEMO|3,1,6,16|,20,,|1,0,0,0| ,IXCUST|ORDNO,CUST|0,2"), true);
    // Row 3 gets 客户3, 4.5 and an empty memo, row 4 gets 客户4, 6 and a memo of two lines. The copy
    // thus has to carry empty text, line breaks, Chinese characters and repeated customers.
    for (int i = 1; i <= 2500; ++i) {
        t.Append();
        t.Fields(0)->SetAsInteger(i);
        t.Fields(1)->SetAsString(QStringLiteral("客户%1").arg(i % 40));
        t.Fields(2)->SetAsFloat(i * 1.5);
        t.Fields(3)->SetAsString(i % 3 ? QStringLiteral("备注\n第二行%1").arg(i) : QString());
        t.Post();
    }
}

void TstPasteTable::cleanupTestCase()
{
    // Qt calls this even when the setup failed, so Pg may still be null.
    if (!Pg)
        return;
    // The server's database outlives this program, unlike the local folder, which is temporary.
    // The paste test therefore leaves its table to be dropped here.
    QSqlQuery(Pg->Db()).exec(QStringLiteral("DROP TABLE orders"));
}

// Gives one string per row, the fields joined by bars. The two engines may return rows in
// different orders, so the strings are sorted as text: 10 comes before 2, which does no harm as
// both sides are sorted alike.
QStringList TstPasteTable::Rows(const QString& db, const QString& table)
{
    TTable t;
    t.SetDatabaseName(db);
    t.SetTableName(table);
    t.Open();
    QStringList rows;
    for (; !t.Eof(); t.Next()) {
        QStringList row;
        for (int c = 0; c < t.FieldCount(); ++c)
            row << t.Fields(c)->AsString();
        rows << row.join(u'|');
    }
    rows.sort();
    return rows;
}

void TstPasteTable::clipboardText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("table");
    QTest::newRow("plain") << "SAMPLE|ORDERS.DB" << true << "SAMPLE" << "ORDERS.DB";
    QTest::newRow("no bar") << "SAMPLE ORDERS" << false << "" << "";
    QTest::newRow("extra parts ignored") << "A|B|C" << true << "A" << "B";
}

void TstPasteTable::clipboardText()
{
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    QFETCH(QString, database);
    QFETCH(QString, table);
    const auto ref = ParseTableClipboardReference(text);
    QCOMPARE(bool(ref), accepted);
    if (ref) {
        QCOMPARE(ref->DatabaseName, database);
        QCOMPARE(ref->TableName, table);
        // The reverse direction is built from the expected parts and not from the input: for A|B|C
        // it gives A|B.
        QCOMPARE(TableClipboardText(database, table), database + u'|' + table);
    }
}

void TstPasteTable::pasteBetweenLocalAndPostgres()
{
    const QStringList original = Rows(QStringLiteral("PLOCAL"), QStringLiteral("ORDERS.DB"));
    qint64 last = 0;
    // The source is asked for as orders.db, but the new name follows the stored spelling, ORDERS,
    // and loses its extension on the server.
    const QString name = PasteTable({QStringLiteral("PLOCAL"), QStringLiteral("orders.db")}, QStringLiteral("PPG"), true,
                                    [&](qint64 copied) { last = copied; });
    QCOMPARE(name, QStringLiteral("ORDERS"));
    // The callback receives a running total, so its last call has to report all the rows.
    QCOMPARE(last, qint64(2500));
    QCOMPARE(Rows(QStringLiteral("PPG"), QStringLiteral("orders")), original);
    // Index names for a server target: the new table name before the old index name;
    // the unnamed primary index stays unnamed (a constraint named like its table
    // would collide with the table on PostgreSQL).
    QSqlQuery q(Pg->Db());
    QVERIFY(q.exec(QStringLiteral("SELECT indexname FROM pg_indexes WHERE tablename = 'orders' ORDER BY 1")));
    QStringList indexes;
    while (q.next())
        indexes << q.value(0).toString().toUpper();
    // PostgreSQL itself names an unnamed primary key after the table with _pkey. Upper case makes
    // the comparison independent of how the server folds names.
    QCOMPARE(indexes, (QStringList{"ORDERS_PKEY", "ORDERSIXCUST"}));

    // And back into the folder: ORDERS, ORDERS1 and ORDERS2 are taken there; the
    // primary index is unnamed again.
    const QString back = PasteTable({QStringLiteral("PPG"), QStringLiteral("orders")}, QStringLiteral("PLOCAL"), true, {});
    QCOMPARE(back, QStringLiteral("orders3"));
    QCOMPARE(Rows(QStringLiteral("PLOCAL"), back), original);
    TTable t;
    t.SetDatabaseName(QStringLiteral("PLOCAL"));
    t.SetTableName(back);
    t.UpdateDefs();
    QVERIFY(t.IndexDefs().Primary());
    QVERIFY(t.IndexDefs().Primary()->Name.isEmpty());
}

void TstPasteTable::pasteIntoOwnDatabaseNumbersTheName()
{
    // The number goes before the extension. With false as the third argument the rows stay behind,
    // while the index comes along, as the checks below show.
    QCOMPARE(PasteTable({QStringLiteral("PLOCAL"), QStringLiteral("ORDERS.DB")}, QStringLiteral("PLOCAL"), false, {}), QStringLiteral("ORDERS1.db"));
    QCOMPARE(PasteTable({QStringLiteral("PLOCAL"), QStringLiteral("ORDERS.DB")}, QStringLiteral("PLOCAL"), false, {}), QStringLiteral("ORDERS2.db"));
    QVERIFY(Rows(QStringLiteral("PLOCAL"), QStringLiteral("ORDERS2.DB")).isEmpty());
    TTable t;
    t.SetDatabaseName(QStringLiteral("PLOCAL"));
    t.SetTableName(QStringLiteral("ORDERS2.db"));
    t.UpdateDefs();
    QVERIFY(t.IndexDefs().Find(QStringLiteral("IXCUST")));
}

void TstPasteTable::cancelLeavesNoTable()
{
    // Other test programs share the database: only this program's tables count.
    const auto mine = [this] { return Pg->TableNames().filter(QStringLiteral("orders"), Qt::CaseInsensitive); };
    const QStringList before = mine();
    try {
        PasteTable({QStringLiteral("PLOCAL"), QStringLiteral("ORDERS.DB")}, QStringLiteral("PPG"), true, [](qint64 copied) {
            // Throwing from the callback is how a cancel reaches PasteTable. The >= lets the
            // reports come in steps of any size, and 1200 lies well inside the 2500 rows, so the
            // copy is under way by then.
            if (copied >= 1200)
                throw Exception(QStringLiteral("用户取消了操作."));
        });
        QFAIL("the paste was not cancelled");
    } catch (const Exception& e) {
        // The exception has to come through the clean-up with its message unchanged.
        QCOMPARE(e.Message(), QStringLiteral("用户取消了操作."));
    }
    // The earlier paste left its orders table on the server, so the list is compared with its
    // former state and not with an empty one.
    QCOMPARE(mine(), before);
}

void TstPasteTable::unlistedClipboardTableIsRefused()
{
    const QStringList before = Pg->TableNames().filter(QStringLiteral("orders"), Qt::CaseInsensitive);
    try {
        // The name holds a quote and a second statement. It is not among the tables of PLOCAL, so
        // it has to be refused, and the comparison at the end shows that the existing orders table
        // was not dropped.
        PasteTable({QStringLiteral("PLOCAL"), QStringLiteral("ORDERS\" ; DROP TABLE orders; --")}, QStringLiteral("PPG"), true, {});
        QFAIL("an unlisted table was pasted");
    } catch (const Exception& e) {
        QVERIFY(e.Message().contains(QStringLiteral("中没有表")));
    }
    QCOMPARE(Pg->TableNames().filter(QStringLiteral("orders"), Qt::CaseInsensitive), before);
}

QTEST_GUILESS_MAIN(TstPasteTable)
#include "tst_pastetable.moc"
