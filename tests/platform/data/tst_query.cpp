/*
 * Runs selects with computed columns against a three-row SQLite table and checks the field types,
 * the values and how many times the engine starts the statement. The table is filled once through
 * the session's connection, and the tests then read it through TQuery objects naming the same
 * alias. The run count comes from a trace callback on that connection, which reports through a
 * file-level counter.
 */
#include "platform/data/AliasRegistry.h"
#include "platform/data/Database.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/SqliteFile.h"
#include "support/TestProgramFolder.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <sqlite3.h>

// Statements whose columns only their values type: what they run and what their
// fields become.
class TstQuery : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void computedColumnsTakeTheirFirstValuesType_data();
    void computedColumnsTakeTheirFirstValuesType();
    void orderedStatementRunsOnce();

private:
    TTestProgramFolder Folder;
    QTemporaryDir Dir;
    TDatabase* Db = nullptr;
};

void TstQuery::initTestCase()
{
    TConnectionParams p;
    p.Driver = QStringLiteral("SQLITE");
    p.Set(QStringLiteral("Path"), Dir.filePath(QStringLiteral("q.sqlite")));
    TAliasRegistry().Add(QStringLiteral("LITE"), p);
    Db = Session().OpenDatabase(QStringLiteral("LITE"));
    QSqlQuery q(Db->Db());
    QVERIFY(q.exec(QStringLiteral("create table T (ID integer, NAME varchar(20), AMOUNT double, PIC blob)")));
    // Row 2 has nulls in every column but ID, and row 3 has the largest AMOUNT, so ordering by
    // AMOUNT descending puts it first.
    QVERIFY(q.exec(QStringLiteral("insert into T values (1, 'a', 1.5, x'00ff'), (2, null, null, null), (3, 'c', 7, x'01')")));
}

void TstQuery::computedColumnsTakeTheirFirstValuesType_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<int>("type");
    QTest::addColumn<QVariant>("first");
    QTest::newRow("integer") << QStringLiteral("ID * 2") << int(ftLargeint) << QVariant(qint64(2));
    QTest::newRow("float") << QStringLiteral("AMOUNT * 2") << int(ftFloat) << QVariant(3.0);
    QTest::newRow("text") << QStringLiteral("NAME || 'x'") << int(ftMemo) << QVariant(QStringLiteral("ax"));
    // The length is given because the value starts with a zero byte, where a plain C string would
    // end.
    QTest::newRow("bytes") << QStringLiteral("substr(PIC, 1)") << int(ftBlob) << QVariant(QByteArray("\x00\xff", 2));
    // A first row without a value gives no type: the column is text, as any value reads.
    QTest::newRow("null first") << QStringLiteral("case when ID = 1 then null else ID end") << int(ftMemo) << QVariant();
}

void TstQuery::computedColumnsTakeTheirFirstValuesType()
{
    QFETCH(QString, expression);
    QFETCH(int, type);
    QFETCH(QVariant, first);
    TQuery q;
    q.SetDatabaseName(QStringLiteral("LITE"));
    // Ordering by ID makes row 1 the first row, so the expected type and value follow from it:
    // AMOUNT * 2 gives 1.5 * 2 = 3.0.
    q.SetSQL(QStringLiteral("select ID, %1 as C from T order by ID").arg(expression));
    q.Open();
    // A plain column keeps its declared type, integer here, while ID * 2 in the same query becomes
    // ftLargeint.
    QCOMPARE(int(q.Fields(0)->DataType()), int(ftInteger));
    QCOMPARE(int(q.Fields(1)->DataType()), type);
    QCOMPARE(q.Fields(1)->Value(), first);
    // Every row is read, the first one included, from the one run.
    QStringList ids;
    for (q.First(); !q.Eof(); q.Next())
        ids << q.Fields(0)->AsString();
    QCOMPARE(ids, QStringList({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
    QCOMPARE(q.RecordCount(), 3);

    // With no rows there is no value to take a type from, so each expression, even a numeric one,
    // falls back to ftMemo.
    TQuery none;
    none.SetDatabaseName(QStringLiteral("LITE"));
    none.SetSQL(QStringLiteral("select %1 as C from T where ID > 9").arg(expression));
    none.Open();
    QCOMPARE(int(none.Fields(0)->DataType()), int(ftMemo));
    QVERIFY(none.IsEmpty());
}

namespace {
int Runs = 0;
int CountRuns(unsigned, void*, void*, void* sql)
{
    // SQLite passes the statement's SQL text as the last argument; other statements on the
    // connection lack the marker and are not counted.
    if (QByteArray(static_cast<const char*>(sql)).contains("qm_marker"))
        ++Runs;
    return 0;
}
}  // namespace

void TstQuery::orderedStatementRunsOnce()
{
    // A statement with a computed column and an order: learning the column's type
    // must not sort the rows a second time.
    sqlite3* handle = SqliteHandle(Db->Db());
    QVERIFY(handle);
    sqlite3_trace_v2(handle, SQLITE_TRACE_STMT, CountRuns, nullptr);
    Runs = 0;
    {
        TQuery q;
        q.SetDatabaseName(QStringLiteral("LITE"));
        q.SetSQL(QStringLiteral("select ID, AMOUNT * 2 as qm_marker from T order by AMOUNT desc"));
        q.Open();
        // The first row in descending order has AMOUNT 7, hence 14.
        QCOMPARE(q.Fields(1)->AsFloat(), 14.0);
        int rows = 0;
        for (q.First(); !q.Eof(); q.Next())
            ++rows;
        QCOMPARE(rows, 3);
    }
    // A zero mask removes the callback, so later statements on this shared connection are not
    // counted.
    sqlite3_trace_v2(handle, 0, nullptr, nullptr);
    QCOMPARE(Runs, 1);
}

QTEST_GUILESS_MAIN(TstQuery)
#include "tst_query.moc"
