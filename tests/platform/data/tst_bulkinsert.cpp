/*
 * Drives TBulkInsert against a live PostgreSQL connection and a SQLite file in a temporary
 * directory, then reads the tables back with plain queries to judge what arrived. Both connections
 * are opened once and shared by the tests, so each test drops and recreates its own tables before
 * filling them. The _data functions supply the engine, column type or kind of target, which the
 * tests take with QFETCH. Where a test goes on to commit, roll back or query, the inserter sits in
 * a block of its own, so that its destructor has run by then.
 */
#include "platform/data/BulkInsert.h"
#include "platform/data/Connection.h"
#include "platform/base/Exception.h"
#include "support/TestPg.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <cmath>
#include <limits>

// Many rows per COPY or prepared INSERT: every row arrives once, whatever the number
// of rows against the batch size; values arrive exactly as the server types them; a
// failed or abandoned inserter leaves the connection fit for the rollback and what
// follows.
class TstBulkInsert : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void everyRowArrivesOnce_data();
    void everyRowArrivesOnce();
    void valuesArriveExactly_data();
    void valuesArriveExactly();
    void textWithZeroCharacterIsRefused();
    void failedBatchRaisesAndRollsBack_data();
    void failedBatchRaisesAndRollsBack();
    void abandonedInserterLeavesConnectionUsable_data();
    void abandonedInserterLeavesConnectionUsable();

private:
    // Matches by prefix, so "pg" and "pg view" share one connection and differ only in the target
    // the test builds.
    QSqlDatabase& Db(const QString& engine) { return engine.startsWith(u"pg") ? Pg : Lite; }
    // bulk_rows (id INTEGER PRIMARY KEY, name TEXT) on the server, and the name to
    // insert into: the table itself (COPY) or a view on it (INSERT statements).
    QString MakeRowsTarget(bool view);
    // A failed QVERIFY2 returns from this helper only: the test is marked as failed, but its
    // caller runs on to the next statement.
    void Exec(QSqlDatabase& db, const QString& sql)
    {
        QSqlQuery q(db);
        QVERIFY2(q.exec(sql), qPrintable(sql + u' ' + q.lastError().text()));
    }
    // Counts the inserter's prepared statements still held by the Pg session, or gives -1 when the
    // query fails, so that a comparison with 0 fails too.
    int PreparedLeft();
    // Declared before the connections, so it is destroyed after them and the directory outlives
    // the handle on the file inside it.
    QTemporaryDir Dir;
    QSqlDatabase Pg, Lite;
};

void TstBulkInsert::initTestCase()
{
    QM_REQUIRE_PG(pg);
    Pg = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("bulk-pg"));
    Pg.setHostName(pg.Host);
    Pg.setPort(pg.Port);
    Pg.setDatabaseName(pg.Database);
    Pg.setUserName(pg.User);
    Pg.setPassword(pg.Password);
    QVERIFY2(Pg.open(), qPrintable(Pg.lastError().text()));
    Lite = OpenSqliteFile(Dir.filePath(QStringLiteral("bulk.db")), true, QStringLiteral("测试文件"));
}

void TstBulkInsert::cleanupTestCase()
{
    Pg.close();
    // The member must let go of the connection first: removeDatabase warns about a connection
    // still in use while a QSqlDatabase refers to it.
    Pg = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("bulk-pg"));
    // Lite stays invalid when initTestCase ends early, for instance because Pg did not open;
    // cleanup runs even then.
    if (Lite.isValid())
        CloseSqlite(Lite);
}

int TstBulkInsert::PreparedLeft()
{
    QSqlQuery q(Pg);
    // pg_prepared_statements lists the current session only, so the query has to run on the same
    // connection as the inserters.
    if (!q.exec(QStringLiteral("SELECT count(*) FROM pg_prepared_statements WHERE name LIKE 'qm_bulk_%'")) || !q.next())
        return -1;
    return q.value(0).toInt();
}

void TstBulkInsert::everyRowArrivesOnce_data()
{
    // Rows as full batches plus extra rows: the short last batch has its own statement.
    QTest::addColumn<QString>("engine");
    // The batch size is known only once an inserter exists, so the rows hold a factor and an
    // offset. With a batch of 100, "one short of a batch" gives 1 * 100 - 1 = 99 rows and "several
    // batches and a tail" gives 307.
    QTest::addColumn<int>("fullBatches");
    QTest::addColumn<int>("extra");
    // "pg view": a target that takes INSERT statements instead of COPY.
    for (const QString& engine : {QStringLiteral("pg"), QStringLiteral("pg view"), QStringLiteral("sqlite")}) {
        const auto row = [&](const char* name, int full, int extra) {
            QTest::newRow(qPrintable(engine + u' ' + QLatin1String(name))) << engine << full << extra;
        };
        row("no row", 0, 0);
        row("one row", 0, 1);
        row("one short of a batch", 1, -1);
        row("exactly one batch", 1, 0);
        row("one batch and one row", 1, 1);
        row("several batches and a tail", 3, 7);
    }
}

void TstBulkInsert::everyRowArrivesOnce()
{
    QFETCH(QString, engine);
    QFETCH(int, fullBatches);
    QFETCH(int, extra);
    QSqlDatabase& db = Db(engine);
    const bool view = engine == u"pg view";
    const QString table = view ? QStringLiteral("bulk_base") : QStringLiteral("bulk_rows");
    // The view goes first: PostgreSQL refuses to drop a table that a view still depends on.
    // MakeRowsTarget uses the same view name over another table.
    Exec(db, QStringLiteral("DROP VIEW IF EXISTS bulk_view"));
    Exec(db, QStringLiteral("DROP TABLE IF EXISTS %1").arg(table));
    // On PostgreSQL the table is temporary, so it is private to this session; on SQLite it is an
    // ordinary table in the temporary file.
    Exec(db, QStringLiteral("CREATE %1 TABLE %2 (id INTEGER PRIMARY KEY, name VARCHAR(20), amount DOUBLE PRECISION)")
                 .arg(engine.startsWith(u"pg") ? QStringLiteral("TEMP") : QString(), table));
    if (view)
        Exec(db, QStringLiteral("CREATE TEMP VIEW bulk_view AS SELECT * FROM bulk_base"));
    QVERIFY(db.transaction());
    // Declared outside the block because the count is needed after the inserter is gone.
    int rows = 0;
    {
        TBulkInsert insert(db, view ? QStringLiteral("bulk_view") : table,
                           {QStringLiteral("id"), QStringLiteral("name"), QStringLiteral("amount")}, QStringLiteral("插入出错"));
        // With a batch of one row the cases would collapse: "one short of a batch" would give 1 *
        // 1 - 1 = 0 rows, the same as "no row".
        QVERIFY(insert.RowsPerStatement() > 1);
        rows = fullBatches * insert.RowsPerStatement() + extra;
        for (int i = 1; i <= rows; ++i)
            insert.Add({i, QStringLiteral("行%1").arg(i), i / 7.0});
        insert.Finish();
    }
    QVERIFY(db.commit());
    QSqlQuery q(db);
    // Reads the base table even when the rows went in through the view. Ids were given as 1, 2, 3
    // and so on, so in id order each must equal the running counter, and a gap shows at the first
    // row after it.
    QVERIFY(q.exec(QStringLiteral("SELECT id, name, amount FROM %1 ORDER BY id").arg(table)));
    int expected = 0;
    while (q.next()) {
        ++expected;
        QCOMPARE(q.value(0).toInt(), expected);
        QCOMPARE(q.value(1).toString(), QStringLiteral("行%1").arg(expected));
        // QCOMPARE on doubles allows a tiny relative difference; the exact digits are checked in
        // valuesArriveExactly.
        QCOMPARE(q.value(2).toDouble(), expected / 7.0);
    }
    // Catches rows missing from the end, which the loop cannot see, and covers the empty case,
    // where the loop never runs.
    QCOMPARE(expected, rows);
    if (engine != u"sqlite")
        QCOMPARE(PreparedLeft(), 0);
}

void TstBulkInsert::valuesArriveExactly_data()
{
    // The column type, the value given, and the server's own text of what it stored.
    QTest::addColumn<QString>("type");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("stored");
    const QVariant null;
    QTest::newRow("null text") << "TEXT" << null << "<NULL>";
    QTest::newRow("empty text is no null") << "TEXT" << QVariant(QStringLiteral("")) << "";
    QTest::newRow("invalid date is null") << "DATE" << QVariant(QDate()) << "<NULL>";
    // Backslash and newline have a meaning of their own in COPY text, and quotes in SQL literals.
    // The clef and the emoji lie outside the basic plane: two QChars each, four bytes in UTF-8.
    QTest::newRow("unicode and quotes") << "TEXT" << QVariant(QStringLiteral("中文 𝄞😀 'a' \"b\" \\c\\ ,;|\n第二行"))
                                        << QStringLiteral("中文 𝄞😀 'a' \"b\" \\c\\ ,;|\n第二行");
    // VARCHAR(5) counts characters, not bytes: these five take 15 bytes in UTF-8 and must still
    // fit.
    QTest::newRow("varchar full") << "VARCHAR(5)" << QVariant(QStringLiteral("表名称字段")) << "表名称字段";
    QTest::newRow("int min") << "INTEGER" << QVariant(std::numeric_limits<int>::min()) << "-2147483648";
    QTest::newRow("bigint max") << "BIGINT" << QVariant(std::numeric_limits<qint64>::max()) << "9223372036854775807";
    QTest::newRow("double third") << "DOUBLE PRECISION" << QVariant(1.0 / 3) << "0.3333333333333333";
    // Needs 17 significant digits; cut to 15 it would come back as 0.3.
    QTest::newRow("double sum") << "DOUBLE PRECISION" << QVariant(0.1 + 0.2) << "0.30000000000000004";
    QTest::newRow("double tiny") << "DOUBLE PRECISION" << QVariant(4.9406564584124654e-324) << "5e-324";
    QTest::newRow("double huge") << "DOUBLE PRECISION" << QVariant(-1.7976931348623157e308) << "-1.7976931348623157e+308";
    QTest::newRow("double infinity") << "DOUBLE PRECISION" << QVariant(-std::numeric_limits<double>::infinity()) << "-Infinity";
    QTest::newRow("double nan") << "DOUBLE PRECISION" << QVariant(std::nan("")) << "NaN";
    // Given as text because its 32 digits are more than a double can carry.
    QTest::newRow("numeric digits") << "NUMERIC" << QVariant(QStringLiteral("-12345678901234567890.123456789012"))
                                    << "-12345678901234567890.123456789012";
    QTest::newRow("numeric scale from double") << "NUMERIC(32,4)" << QVariant(0.1) << "0.1000";
    QTest::newRow("boolean") << "BOOLEAN" << QVariant(true) << "true";
    // The same C++ type as the row above, but the column wants a number, so the column's type has
    // to decide the form sent.
    QTest::newRow("boolean into smallint") << "SMALLINT" << QVariant(false) << "0";
    QTest::newRow("first date") << "DATE" << QVariant(QDate(1, 1, 1)) << "0001-01-01";
    // QDate has no year 0 and counts -44 as 44 BC, which the server writes with a BC suffix rather
    // than a minus sign.
    QTest::newRow("date BC") << "DATE" << QVariant(QDate(-44, 3, 15)) << "0044-03-15 BC";
    QTest::newRow("last date") << "DATE" << QVariant(QDate(9999, 12, 31)) << "9999-12-31";
    QTest::newRow("time ms") << "TIME" << QVariant(QTime(23, 59, 59, 999)) << "23:59:59.999";
    // The 7 milliseconds must arrive as .007, not .7, and the clock time must not be shifted by
    // any zone.
    QTest::newRow("timestamp wall clock") << "TIMESTAMP" << QVariant(QDateTime(QDate(2024, 2, 29), QTime(8, 5, 0, 7)))
                                          << "2024-02-29 08:05:00.007";
    // 08:05 at an offset of 8 * 3600 seconds is 00:05 UTC; the expected text relies on the session
    // zone the test sets.
    QTest::newRow("timestamp with zone") << "TIMESTAMPTZ"
                                         << QVariant(QDateTime(QDate(2024, 2, 29), QTime(8, 5), QTimeZone(8 * 3600)))
                                         << "2024-02-29 00:05:00+00";
    // The length is explicit because the first byte is zero; without it QByteArray would stop
    // there and be empty.
    QTest::newRow("bytes") << "BYTEA" << QVariant(QByteArray("\0\1\xff'\\", 5)) << "\\x0001ff275c";
    QTest::newRow("empty bytes") << "BYTEA" << QVariant(QByteArray("")) << "\\x";
}

void TstBulkInsert::valuesArriveExactly()
{
    QFETCH(QString, type);
    QFETCH(QVariant, value);
    QFETCH(QString, stored);
    Exec(Pg, QStringLiteral("DROP TABLE IF EXISTS bulk_value"));
    Exec(Pg, QStringLiteral("CREATE TEMP TABLE bulk_value (n INTEGER, v %1)").arg(type));
    // Fixes how the server prints TIMESTAMPTZ and BYTEA, so the expected texts do not depend on
    // its configuration.
    Exec(Pg, QStringLiteral("SET TIME ZONE 'UTC'; SET bytea_output = 'hex'"));
    {
        TBulkInsert insert(Pg, QStringLiteral("bulk_value"), {QStringLiteral("n"), QStringLiteral("v")}, QStringLiteral("插入出错"));
        insert.Add({1, value});
        insert.Finish();
    }
    QSqlQuery q(Pg);
    // The cast makes the server produce the text, keeping the Qt driver's own conversions out of
    // the comparison. The marker tells a null from an empty string.
    QVERIFY(q.exec(QStringLiteral("SELECT coalesce(v::text, '<NULL>') FROM bulk_value")));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), stored);
    QVERIFY(!q.next());
}

void TstBulkInsert::textWithZeroCharacterIsRefused()
{
    // The server cannot hold the character 0 in text: the value is refused, not cut.
    Exec(Pg, QStringLiteral("DROP TABLE IF EXISTS bulk_value"));
    Exec(Pg, QStringLiteral("CREATE TEMP TABLE bulk_value (n INTEGER, v TEXT)"));
    TBulkInsert insert(Pg, QStringLiteral("bulk_value"), {QStringLiteral("n"), QStringLiteral("v")}, QStringLiteral("插入出错"));
    // Both calls are inside the try, so the refusal may come from Add or only from Finish.
    try {
        insert.Add({1, QString(QStringLiteral("ab") + QChar(0) + QStringLiteral("cd"))});
        insert.Finish();
        QFAIL("a text with the character 0 was taken");
    } catch (const Exception& e) {
        // The message must begin with the prefix given to the constructor and name the offending
        // column, v.
        QVERIFY2(e.Message().startsWith(QStringLiteral("插入出错")) && e.Message().contains(u'v'), qPrintable(e.Message()));
    }
}

QString TstBulkInsert::MakeRowsTarget(bool view)
{
    Exec(Pg, QStringLiteral("DROP VIEW IF EXISTS bulk_view"));
    Exec(Pg, QStringLiteral("DROP TABLE IF EXISTS bulk_rows"));
    Exec(Pg, QStringLiteral("CREATE TEMP TABLE bulk_rows (id INTEGER PRIMARY KEY, name TEXT)"));
    if (!view)
        return QStringLiteral("bulk_rows");
    Exec(Pg, QStringLiteral("CREATE TEMP VIEW bulk_view AS SELECT * FROM bulk_rows"));
    return QStringLiteral("bulk_view");
}

void TstBulkInsert::failedBatchRaisesAndRollsBack_data()
{
    QTest::addColumn<bool>("view");
    QTest::newRow("table") << false;
    QTest::newRow("view") << true;
}

void TstBulkInsert::failedBatchRaisesAndRollsBack()
{
    // A duplicate key in the first batch shows while later rows are being gathered
    // or at the end; either way the caller sees the server's reason, rolls back, and
    // the connection goes on.
    QFETCH(bool, view);
    // With either target the rows land in bulk_rows, so the server names the same constraint,
    // bulk_rows_pkey, PostgreSQL's default name for that table's primary key.
    const QString target = MakeRowsTarget(view);
    QVERIFY(Pg.transaction());
    try {
        // Declared inside the try, so unwinding destroys the inserter before the catch body and
        // the rollback below.
        TBulkInsert insert(Pg, target, {QStringLiteral("id"), QStringLiteral("name")}, QStringLiteral("插入出错"));
        // More than two batches, so that Add is still being called after the bad batch is
        // complete: with a batch of 100 this makes 203 rows.
        const int rows = insert.RowsPerStatement() * 2 + 3;
        // The fifth row repeats id 4, which puts the conflict in the first batch as long as that
        // holds at least five rows.
        for (int i = 1; i <= rows; ++i)
            insert.Add({i == 5 ? 4 : i, QStringLiteral("x")});
        insert.Finish();
        QFAIL("a duplicate key was taken");
    } catch (const Exception& e) {
        QVERIFY2(e.Message().startsWith(QStringLiteral("插入出错")) && e.Message().contains(QStringLiteral("bulk_rows_pkey")),
                 qPrintable(e.Message()));
    }
    QVERIFY(Pg.rollback());
    QSqlQuery q(Pg);
    QVERIFY(q.exec(QStringLiteral("SELECT count(*) FROM bulk_rows")));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 0);
    // The failed transaction kept the inserter from releasing its statements; the
    // next inserter on the connection does.
    {
        TBulkInsert insert(Pg, target, {QStringLiteral("id"), QStringLiteral("name")}, QStringLiteral("插入出错"));
        insert.Add({1, QStringLiteral("x")});
        insert.Finish();
    }
    QCOMPARE(PreparedLeft(), 0);
}

void TstBulkInsert::abandonedInserterLeavesConnectionUsable_data()
{
    failedBatchRaisesAndRollsBack_data();
}

void TstBulkInsert::abandonedInserterLeavesConnectionUsable()
{
    // A cancel throws between rows while a batch may still run on the server (or a
    // copy is under way): the inserter waits it out or calls it off, so that the
    // rollback and the next inserter work.
    QFETCH(bool, view);
    const QString target = MakeRowsTarget(view);
    const QStringList columns{QStringLiteral("id"), QStringLiteral("name")};
    QVERIFY(Pg.transaction());
    {
        TBulkInsert insert(Pg, target, columns, QStringLiteral("插入出错"));
        // Leaves the block without Finish, as an exception between rows would. The 10 rows past
        // the second batch are still incomplete work when the destructor runs.
        for (int i = 1; i <= insert.RowsPerStatement() * 2 + 10; ++i)
            insert.Add({i, QStringLiteral("x")});
    }
    QVERIFY(Pg.rollback());
    // Unlike after a failed batch, the transaction was still healthy when the inserter was
    // destroyed, so its statements must be gone already, without help from a next inserter.
    QCOMPARE(PreparedLeft(), 0);
    QVERIFY(Pg.transaction());
    {
        TBulkInsert insert(Pg, target, columns, QStringLiteral("插入出错"));
        // Id 1 was also given to the abandoned inserter: a row surviving the rollback would clash
        // here or raise the count below above 1.
        insert.Add({1, QStringLiteral("y")});
        insert.Finish();
    }
    QVERIFY(Pg.commit());
    QSqlQuery q(Pg);
    QVERIFY(q.exec(QStringLiteral("SELECT count(*) FROM bulk_rows")));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 1);
}

// Supplies a main without a GUI, so no display is needed. The moc file is included below because
// the Q_OBJECT class is defined in this source file, not in a header.
QTEST_GUILESS_MAIN(TstBulkInsert)
#include "tst_bulkinsert.moc"
