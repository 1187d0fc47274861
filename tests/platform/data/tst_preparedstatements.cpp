// A query that keeps its statements prepared runs the same statement again with new
// values: on PostgreSQL one round trip per run, on SQLite the same engine statement
// reset; rows, abandoned reads, long results and a closed connection as without.
#include "platform/base/Exception.h"
#include "platform/data/AliasRegistry.h"
#include "platform/data/Database.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/SqliteFile.h"
#include "support/TestPg.h"
#include "support/TestProgramFolder.h"

#include <QSqlDriver>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <libpq-fe.h>
#include <sqlite3.h>

namespace {

constexpr int RowCount = 1200;  // more than a server chunk of rows

// The IDs of the rows whose ID leaves `rest` divided by `by`, as the table holds them.
QStringList Expected(int by, int rest, int limit = RowCount)
{
    QStringList ids;
    for (int id = 1; id <= RowCount && ids.size() < limit; ++id)
        if (id % by == rest)
            ids << QString::number(id);
    return ids;
}

QStringList Read(TQuery& q, int limit = RowCount)
{
    QStringList ids;
    for (q.First(); !q.Eof() && ids.size() < limit; q.Next()) {
        ids << q.Fields(0)->AsString();
        if (q.Fields(1)->AsString() != u"名" + ids.last())
            return {QStringLiteral("wrong name at ") + ids.last()};
    }
    return ids;
}

void Run(TQuery& q, int by, int rest)
{
    q.Close();
    q.ParamByName(QStringLiteral("by")).Value = by;
    q.ParamByName(QStringLiteral("rest")).Value = rest;
    q.Open();
}

PGconn* PgHandle(const QSqlDatabase& db)
{
    const QVariant handle = db.driver()->handle();
    return *static_cast<PGconn* const*>(handle.constData());
}

// The messages the client sends to the server while traced, one line each.
class TPgTrace {
public:
    explicit TPgTrace(PGconn* conn) : FConn(conn), FFile(open_memstream(&FText, &FSize))
    {
        PQtrace(FConn, FFile);
        PQsetTraceFlags(FConn, PQTRACE_SUPPRESS_TIMESTAMPS);
    }
    ~TPgTrace()
    {
        Stop();
        free(FText);
    }
    // The queries sent: each waits for the server's answer, one round trip.
    QStringList Queries()
    {
        Stop();
        QStringList queries;
        for (const QString& line : QString::fromUtf8(FText, qsizetype(FSize)).split(u'\n'))
            if (line.startsWith(QLatin1String("F\t")) && line.contains(QLatin1String("\tQuery\t")))
                queries << line;
        return queries;
    }

private:
    void Stop()
    {
        if (!FFile)
            return;
        PQuntrace(FConn);
        fclose(FFile);
        FFile = nullptr;
    }
    PGconn* FConn;
    char* FText = nullptr;
    size_t FSize = 0;
    FILE* FFile;
};

} // namespace

class TstPreparedStatements : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void runsAgainWithNewValues_data();
    void runsAgainWithNewValues();
    void serverRunIsOneRoundTrip();
    void sqliteStatementIsReset();
    void closedConnectionDropsWhatWasKept_data();
    void closedConnectionDropsWhatWasKept();
    void changedTableIsPreparedAfresh();

private:
    TTestProgramFolder Folder;
    QTemporaryDir Dir;
    std::optional<TTestPg> Pg;
    QList<TDatabase*> Databases;
};

void TstPreparedStatements::initTestCase()
{
    QString why;
    Pg = TTestPg::Read(&why);
    if (!Pg)
        QFAIL(qPrintable(why));
    TAliasRegistry reg;
    TConnectionParams p;
    p.Driver = QStringLiteral("SQLITE");
    p.Set(QStringLiteral("Path"), Dir.filePath(QStringLiteral("kept.sqlite")));
    reg.Add(QStringLiteral("KEPTLITE"), p);
    reg.Add(QStringLiteral("KEPTPG"), Pg->AliasParams());
    for (const QString& alias : {QStringLiteral("KEPTLITE"), QStringLiteral("KEPTPG")}) {
        Databases << Pg->OpenDatabase(alias, this);
        TQuery q;
        q.SetDatabaseName(alias);
        q.SetSQL(QStringLiteral("drop table if exists KEPT_N"));
        q.ExecSQL();
        q.SetSQL(QStringLiteral("create table KEPT_N (ID integer primary key, NAME varchar(20))"));
        q.ExecSQL();
        q.SetSQL(QStringLiteral("insert into KEPT_N select i, '名' || i from (%1) s")
                     .arg(alias == u"KEPTPG" ? QStringLiteral("select generate_series(1, %1) i").arg(RowCount)
                                             : QStringLiteral("with recursive c(i) as (select 1 union all select i + 1 from c "
                                                              "where i < %1) select i from c")
                                                   .arg(RowCount)));
        q.ExecSQL();
    }
}

void TstPreparedStatements::cleanupTestCase()
{
    qDeleteAll(Databases);
    Databases.clear();
}

void TstPreparedStatements::runsAgainWithNewValues_data()
{
    QTest::addColumn<QString>("alias");
    QTest::newRow("SQLite") << "KEPTLITE";
    QTest::newRow("PostgreSQL") << "KEPTPG";
}

// Each run gives its own values' rows: after a short result, after a read that
// stopped halfway (a server still streaming it), and over a result longer than a
// chunk of rows; two statements taking turns keep their own parameters.
void TstPreparedStatements::runsAgainWithNewValues()
{
    QFETCH(QString, alias);
    TQuery q;
    q.SetKeepPrepared(true);
    q.SetDatabaseName(alias);
    const QString byRest = QStringLiteral("select ID, NAME from KEPT_N where ID % :by = :rest order by ID");
    const QString above = QStringLiteral("select ID, NAME from KEPT_N where ID > :from order by ID");
    for (int round = 0; round < 2; ++round) {
        for (int rest = 0; rest < 7; ++rest) {
            q.SetSQL(byRest);
            Run(q, 7, rest);
            QCOMPARE(q.FieldCount(), 2);
            QCOMPARE(Read(q), Expected(7, rest));
            // Stopped after three rows; the next run must not see the rest.
            Run(q, 11, rest);
            QCOMPARE(Read(q, 3), Expected(11, rest, 3));
            Run(q, 1, 0);
            QCOMPARE(Read(q).size(), RowCount);
            q.SetSQL(above);
            q.ParamByName(QStringLiteral("from")).Value = RowCount - 2 - rest;
            q.Open();
            QCOMPARE(Read(q).size(), 2 + rest);
        }
    }
}

// After the first run, every run of the statement is one query to the server: no
// preparing, describing or freeing around it.
void TstPreparedStatements::serverRunIsOneRoundTrip()
{
    TQuery q;
    q.SetKeepPrepared(true);
    q.SetDatabaseName(QStringLiteral("KEPTPG"));
    q.SetSQL(QStringLiteral("select ID, NAME from KEPT_N where ID % :by = :rest order by ID"));
    Run(q, 7, 0);
    QCOMPARE(Read(q), Expected(7, 0));
    TPgTrace trace(PgHandle(Session().FindDatabase(QStringLiteral("KEPTPG"))->Db()));
    constexpr int Runs = 20;
    for (int rest = 1; rest <= Runs; ++rest) {
        Run(q, 23, rest);
        QCOMPARE(Read(q), Expected(23, rest));
    }
    const QStringList queries = trace.Queries();
    QVERIFY2(queries.size() == Runs, qPrintable(queries.join(u'\n')));
    for (const QString& query : queries)
        QVERIFY2(query.contains(QLatin1String("EXECUTE")), qPrintable(query));
}

// On SQLite the one engine statement runs every time.
void TstPreparedStatements::sqliteStatementIsReset()
{
    TQuery q;
    q.SetKeepPrepared(true);
    q.SetDatabaseName(QStringLiteral("KEPTLITE"));
    q.SetSQL(QStringLiteral("select ID, NAME from KEPT_N where ID % :by = :rest order by ID"));
    constexpr int Runs = 20;
    for (int rest = 0; rest < Runs; ++rest) {
        Run(q, 23, rest);
        QCOMPARE(Read(q), Expected(23, rest));
    }
    q.Close();
    sqlite3* db = SqliteHandle(Session().FindDatabase(QStringLiteral("KEPTLITE"))->Db());
    QList<sqlite3_stmt*> live;
    for (sqlite3_stmt* s = sqlite3_next_stmt(db, nullptr); s; s = sqlite3_next_stmt(db, s))
        live << s;
    QCOMPARE(live.size(), 1);
    QCOMPARE(sqlite3_stmt_status(live.first(), SQLITE_STMTSTATUS_RUN, 0), Runs);
}

void TstPreparedStatements::closedConnectionDropsWhatWasKept_data()
{
    runsAgainWithNewValues_data();
}

// A connection closed (and opened again) while a statement is kept, even one being
// read: the query is closed, nothing kept outlives the connection, and the next run
// prepares afresh.
void TstPreparedStatements::closedConnectionDropsWhatWasKept()
{
    QFETCH(QString, alias);
    TDatabase* db = Session().FindDatabase(alias);
    TQuery q;
    q.SetKeepPrepared(true);
    q.SetDatabaseName(alias);
    q.SetSQL(QStringLiteral("select ID, NAME from KEPT_N where ID % :by = :rest order by ID"));
    Run(q, 5, 1);
    QCOMPARE(Read(q, 2), Expected(5, 1, 2));
    db->Close();
    QVERIFY(!q.Active());
    db->Open();
    if (alias == u"KEPTLITE")
        QCOMPARE(sqlite3_next_stmt(SqliteHandle(db->Db()), nullptr), nullptr);
    Run(q, 5, 2);
    QCOMPARE(Read(q), Expected(5, 2));
}

// A kept statement whose table another program changed under it (the server's plan
// no longer fits its result) fails at most once: the next run prepares it afresh.
void TstPreparedStatements::changedTableIsPreparedAfresh()
{
    TQuery ddl;
    ddl.SetDatabaseName(QStringLiteral("KEPTPG"));
    for (const char* sql : {"drop table if exists KEPT_C", "create table KEPT_C (ID integer primary key, NAME varchar(20))",
                            "insert into KEPT_C values (1, '一')"}) {
        ddl.SetSQL(QString::fromUtf8(sql));
        ddl.ExecSQL();
    }
    TQuery q;
    q.SetKeepPrepared(true);
    q.SetDatabaseName(QStringLiteral("KEPTPG"));
    q.SetSQL(QStringLiteral("select ID, NAME from KEPT_C where ID = :id"));
    const auto name = [&] {
        q.Close();
        q.ParamByName(QStringLiteral("id")).Value = 1;
        q.Open();
        return q.Fields(1)->AsString();
    };
    QCOMPARE(name(), QStringLiteral("一"));
    ddl.SetSQL(QStringLiteral("alter table KEPT_C alter column NAME type text"));
    ddl.ExecSQL();
    int failed = 0;
    for (int run = 0; run < 3; ++run) {
        try {
            QCOMPARE(name(), QStringLiteral("一"));
        } catch (const Exception&) {
            ++failed;
        }
    }
    QVERIFY2(failed <= 1, qPrintable(QString::number(failed)));
}

QTEST_GUILESS_MAIN(TstPreparedStatements)
#include "tst_preparedstatements.moc"
