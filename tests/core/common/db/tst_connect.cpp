/*
 * Runs ConnectDatabase against a real server and checks the database it returns, the questions it
 * asks and the route its datasets take. Each test builds a folder with an alias and, where needed,
 * a mapping that holds login, engine and route target. Expected dialogs are queued in
 * TScriptedAnswers before connecting, and what was asked is examined afterwards. Engine 1 stands
 * for ADO and 2 for dbExpress, and a route is an additional connection attached to the database.
 */
#include "support/DbTestKit.h"
#include "core/common/db/CloseDataSets.h"
#include "core/common/db/ConnectDatabase.h"
#include "core/common/db/DataSetFactory.h"
#include "core/common/Scrambler.h"
#include "platform/base/IniFile.h"
#include "platform/data/Routes.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/Database.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/base/Exception.h"
#include "support/ScriptedAnswers.h"
#include <QTest>

// Connecting by alias against the real PostgreSQL: saved logins, the prompt and its
// answers, and the ADO and dbExpress routes.
class TstConnect : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void savedLoginConnectsSilently();
    void wrongSavedPasswordFallsBackToThePrompt();
    void failedAttemptsAreReportedUntilCancel();
    void routesReachTheServer_data();
    void routesReachTheServer();
    void brokenRouteIsReportedAndDropped_data();
    void brokenRouteIsReportedAndDropped();
    void clientDataSetsOnTheDbExpressRoute();
    void dbExpressRouteLogsInWithItsStoredPassword_data();
    void dbExpressRouteLogsInWithItsStoredPassword();
};

namespace {

// Builds the answer to one scripted dialog. With ok false it stands for a cancelled prompt, and
// with empty values it also serves to dismiss a message box.
TModalAnswer login(const QString& user, const QString& password, bool ok = true)
{
    TModalAnswer a;
    a.Accepted = ok;
    a.Values.insert(QStringLiteral("UserName"), user);
    a.Values.insert(QStringLiteral("Password"), password);
    return a;
}


}

void TstConnect::savedLoginConnectsSilently()
{
    QM_REQUIRE_PG(pg);
    TDbTestFolder folder;
    TScriptedAnswers answers;
    AddPgAlias(QStringLiteral("PG"), pg, pg.Database);
    // The mapping name is a pattern: P* matches the alias PG, and its user and password are used
    // without a prompt.
    AddDatabaseMapping(QStringLiteral("P*"), QStringLiteral("服务器"), pg.User, pg.Password);
    TDatabase* db = ConnectDatabase(QStringLiteral("PG"));
    QVERIFY(db && db->Connected());
    QVERIFY(answers.Asked.isEmpty());
    QCOMPARE(db->ParamValue(QStringLiteral("user name")), pg.User);
    // Alias names ignore case, and a second connect returns the database that is already open, not
    // a new one.
    QCOMPARE(ConnectDatabase(QStringLiteral("pg")), db);
    QVERIFY(!AdoConnectionOf(db) && !SqlConnectionOf(db));
}

void TstConnect::wrongSavedPasswordFallsBackToThePrompt()
{
    QM_REQUIRE_PG(pg);
    TDbTestFolder folder;
    TScriptedAnswers answers;
    // Queued before connecting because the prompt is answered from inside ConnectDatabase. The
    // silent attempt with the mapping's password fails first, and only then is this answer used.
    answers.Expect(QStringLiteral("Login"), login(pg.User, pg.Password));
    AddPgAlias(QStringLiteral("PG"), pg, pg.Database);
    AddDatabaseMapping(QStringLiteral("PG"), QStringLiteral("服务器"), pg.User, QStringLiteral("wrong"));
    TDatabase* db = ConnectDatabase(QStringLiteral("PG"));
    QVERIFY(db && db->Connected());
    QCOMPARE(answers.Asked.size(), 1);  // the failed silent attempt shows nothing
    // The prompt takes its title from the mapping and starts with the login that was just refused,
    // so the user can correct it.
    const TModalQuestion& asked = answers.Asked.first();
    QCOMPARE(asked.Title, QStringLiteral("服务器"));
    QCOMPARE(asked.Values.value(QStringLiteral("UserName")).toString(), pg.User);
    QCOMPARE(asked.Values.value(QStringLiteral("Password")).toString(), QStringLiteral("wrong"));
}

void TstConnect::failedAttemptsAreReportedUntilCancel()
{
    QM_REQUIRE_PG(pg);
    TDbTestFolder folder;
    TScriptedAnswers answers;
    // The answers are used in order: a wrong password, the error box that follows it, then a
    // cancelled prompt. Cancelling ends the loop and ConnectDatabase returns null.
    answers.Expect(QStringLiteral("Login"), login(pg.User, QStringLiteral("bad")));
    answers.Expect(QStringLiteral("MsgBox"), login({}, {}));
    answers.Expect(QStringLiteral("Login"), login({}, {}, false));
    AddPgAlias(QStringLiteral("PG"), pg, pg.Database);
    QCOMPARE(ConnectDatabase(QStringLiteral("PG")), nullptr);
    QCOMPARE(answers.Asked.size(), 3);
    QVERIFY(answers.Unexpected.isEmpty());
    QCOMPARE(answers.Asked.at(0).Title, QStringLiteral("PG"));  // no mapping: the alias
    // Only the start and end of the message are compared, because the text between the brackets
    // comes from the server and may differ.
    QVERIFY(answers.Asked.at(1).Text.startsWith(QStringLiteral("不能登录到 [PG],返回信息 [")));
    QVERIFY(answers.Asked.at(1).Text.endsWith(QStringLiteral("],请确认后再试一次.")));
    // The prompt comes back with what the user typed.
    QCOMPARE(answers.Asked.at(2).Values.value(QStringLiteral("Password")).toString(), QStringLiteral("bad"));
    // A connect that was given up must leave no database behind in the session, or a later look-up
    // would find one that never opened.
    QCOMPARE(Session().FindDatabase(QStringLiteral("PG")), nullptr);
}

void TstConnect::routesReachTheServer_data()
{
    QTest::addColumn<int>("engine");
    QTest::newRow("ADO over ODBC") << 1;
    QTest::newRow("dbExpress") << 2;
}

void TstConnect::routesReachTheServer()
{
    QFETCH(int, engine);
    QM_REQUIRE_PG(pg);
    TDbTestFolder folder;
    TScriptedAnswers answers;
    WriteDbExpressFiles(folder, pg);
    AddPgAlias(QStringLiteral("PG"), pg, pg.Database);
    // Both the dbExpress connection name and the ODBC text are given in each case, so the engine
    // number alone decides which one is used.
    AddDatabaseMapping(QStringLiteral("PG"), QStringLiteral("服务器"), pg.User, pg.Password, engine,
                       QStringLiteral("PGDBX"), QStringLiteral("DSN=") + pg.OdbcPgDsn);
    TDatabase* db = ConnectDatabase(QStringLiteral("PG"));
    QVERIFY(db);
    // value(0) gives a default element when the list is empty, so the failure text can be built
    // even if nothing was asked.
    QVERIFY2(answers.Asked.isEmpty(), qPrintable(answers.Asked.value(0).Text));
    TCustomConnection* route = engine == 1 ? AdoConnectionOf(db) : SqlConnectionOf(db);
    QVERIFY(route && route->Connected());
    // Only one route may exist: the accessor for the other engine must return null.
    QCOMPARE(engine == 1 ? SqlConnectionOf(db) : AdoConnectionOf(db), nullptr);

    int rows = 0;
    // The caller owns the returned dataset, hence the unique_ptr. With the first flag false the
    // query runs over the route.
    std::unique_ptr<TDataSet> routed(OpenQuery(QStringLiteral("PG"), QStringLiteral("select 7 as x"), nullptr, &rows,
                                               false, false, false, false, nullptr));
    QVERIFY(routed && routed->Active());
    QCOMPARE(routed->Connection(), route);
    QCOMPARE(routed->Fields(0)->AsInteger(), 7);
    // The same call with the first flag true goes round the route and runs on the database's own
    // connection.
    std::unique_ptr<TDataSet> direct(OpenQuery(QStringLiteral("PG"), QStringLiteral("select 8 as x"), nullptr, &rows,
                                               true, false, false, false, nullptr));
    QCOMPARE(direct->Connection(), db);
    std::unique_ptr<TDataSet> table(OpenTable(QStringLiteral("PG"), QStringLiteral("QM__DUAL"), nullptr, false, false));
    QCOMPARE(table->Connection(), route);
    QCOMPARE(table->FieldCount(), 1);
    QCOMPARE(table->Fields(0)->AsInteger(), 1);
}

void TstConnect::brokenRouteIsReportedAndDropped_data()
{
    QTest::addColumn<int>("engine");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("message");
    QTest::newRow("ADO") << 1 << "DSN=qm_no_such_dsn" << "使用ADO连接时出错,返回信息 [";
    QTest::newRow("dbExpress") << 2 << "NOSUCH" << "使用dbExpress连接时出错,返回信息 [";
    // An empty message column means that no question is expected: a route without a target is
    // dropped silently, while a wrong target is reported.
    QTest::newRow("ADO without text") << 1 << "" << "";
    QTest::newRow("dbExpress without name") << 2 << "" << "";
}

void TstConnect::brokenRouteIsReportedAndDropped()
{
    QFETCH(int, engine);
    QFETCH(QString, target);
    QFETCH(QString, message);
    QM_REQUIRE_PG(pg);
    TDbTestFolder folder;
    TScriptedAnswers answers;
    // Queued only when a report is expected, so in the other cases a dialog would have no answer
    // waiting.
    if (!message.isEmpty())
        answers.ExpectYes();
    AddPgAlias(QStringLiteral("PG"), pg, pg.Database);
    // The target is passed twice, as connection name and as ADO text, so one column serves both
    // engines.
    AddDatabaseMapping(QStringLiteral("PG"), QStringLiteral("服务器"), pg.User, pg.Password, engine, target, target);
    TDatabase* db = ConnectDatabase(QStringLiteral("PG"));
    // Losing the route does not lose the database: the direct connection stays open and usable.
    QVERIFY(db && db->Connected());
    QCOMPARE(db->Route(), nullptr);
    if (message.isEmpty()) {
        QVERIFY(answers.Asked.isEmpty());
    } else {
        QCOMPARE(answers.Asked.size(), 1);
        QVERIFY2(answers.Asked.first().Text.startsWith(message), qPrintable(answers.Asked.first().Text));
        // The driver's error text is shown to the user, so it must not carry the password.
        QVERIFY(!answers.Asked.first().Text.contains(pg.Password));
    }
}


void TstConnect::clientDataSetsOnTheDbExpressRoute()
{
    QM_REQUIRE_PG(pg);
    TDbTestFolder folder;
    TScriptedAnswers answers;
    // Set before connecting; the client dataset opened later must report this packet size.
    folder.SetOption(QStringLiteral("DB"), QStringLiteral("PacketRecords"), QStringLiteral("2"));
    WriteDbExpressFiles(folder, pg);
    AddPgAlias(QStringLiteral("PG"), pg, pg.Database);
    AddDatabaseMapping(QStringLiteral("PG"), QStringLiteral("服务器"), pg.User, pg.Password, 2, QStringLiteral("PGDBX"));
    TDatabase* db = ConnectDatabase(QStringLiteral("PG"));
    QVERIFY(db && SqlConnectionOf(db));
    int rows = 0;
    // Runs one statement and hands the dataset to the caller. forceBde true uses the direct
    // connection, and client asks for a client dataset. rows is captured by reference, so it holds
    // the count of the latest call.
    auto run = [&rows](const QString& sql, bool forceBde, bool client) {
        return std::unique_ptr<TDataSet>(OpenQuery(QStringLiteral("PG"), sql, nullptr, &rows, forceBde, false, false, client, nullptr));
    };
    // Removes a table left by an interrupted run, since the create below would fail on it.
    run(QStringLiteral("drop table if exists cds_route"), true, false);
    run(QStringLiteral("create table cds_route (id integer primary key, name varchar(20))"), true, false);
    run(QStringLiteral("insert into cds_route values (1, 'a'), (2, 'b'), (3, 'c')"), true, false);
    // Reads the table over the direct connection, so it shows what the server holds and not what
    // the client dataset has pending.
    auto saved = [&run] {
        QStringList out;
        const auto q = run(QStringLiteral("select id, name from cds_route order by id"), true, false);
        for (; !q->Eof(); q->Next())
            out << q->Fields(0)->AsString() + u':' + q->Fields(1)->AsString();
        return out;
    };

    // A statement that changes rows runs on a plain query, also when a client dataset is asked for.
    const auto removed = run(QStringLiteral("DELETE from cds_route where id = 3"), false, true);
    QVERIFY(!qobject_cast<TCustomClientDataSet*>(removed.get()));
    // One row was deleted, so ids 1 and 2 remain. The table opened next therefore counts 2
    // records.
    QCOMPARE(rows, 1);
    const auto table = std::unique_ptr<TDataSet>(OpenTable(QStringLiteral("PG"), QStringLiteral("cds_route"), nullptr, false, true));
    auto* wholeTable = qobject_cast<TSQLClientDataSet*>(table.get());
    QVERIFY(wholeTable);
    QCOMPARE(wholeTable->CommandType(), ctTable);
    QCOMPARE(wholeTable->RecordCount(), 2);

    const auto opened = run(QStringLiteral("select * from cds_route order by id"), false, true);
    auto* cds = qobject_cast<TSQLClientDataSet*>(opened.get());
    QVERIFY(cds);
    QCOMPARE(cds->PacketRecords(), 2);
    QCOMPARE(cds->Connection(), SqlConnectionOf(db));
    QVERIFY(cds->CanModify());
    // The cursor is on id 1 after opening. This edit, the duplicate id 2 and the new id 4 place a
    // failing row between two good ones, which shows whether saving goes on after an error.
    cds->Edit();
    cds->Fields(1)->SetAsString(QStringLiteral("改"));
    cds->Post();
    cds->Append();
    cds->Fields(0)->SetAsInteger(2);  // a unique-key violation
    cds->Fields(1)->SetAsString(QStringLiteral("dup"));
    cds->Post();
    cds->Append();
    cds->Fields(0)->SetAsInteger(4);
    cds->Fields(1)->SetAsString(QStringLiteral("d"));
    cds->Post();
    // Post only records the change in the client dataset; the server still has the two old rows.
    QCOMPARE(saved(), (QStringList{QStringLiteral("1:a"), QStringLiteral("2:b")}));
    try {
        // Sends the pending changes to the server. The good rows are written, then the exception
        // reports how many were not, here 1.
        PostIfEditing(cds);
        QFAIL("a failed row was taken as saved");
    } catch (const Exception& e) {
        QVERIFY2(e.Message().startsWith(QStringLiteral("有 1 条记录没有保存到数据库")), qPrintable(e.Message()));
    }
    // Saved changes leave the change log and the refused one stays. It is still marked as
    // inserted, so it can be corrected and sent again.
    QCOMPARE(cds->ChangeCount(), 1);
    QVERIFY(cds->Locate(QStringLiteral("name"), {QStringLiteral("dup")}));
    QCOMPARE(cds->UpdateStatus(), usInserted);
    QCOMPARE(saved(), (QStringList{QStringLiteral("1:改"), QStringLiteral("2:b"), QStringLiteral("4:d")}));
    run(QStringLiteral("drop table cds_route"), true, false);
}

// The functions defined below this point still run: the class declares them above, and the test
// list is built from that declaration.
QTEST_GUILESS_MAIN(TstConnect)
#include "tst_connect.moc"

void TstConnect::dbExpressRouteLogsInWithItsStoredPassword_data()
{
    QTest::addColumn<bool>("scrambled");
    // Both forms must log in: the reader has to accept a scrambled password as well as a clear
    // one.
    QTest::newRow("stored form") << true;
    QTest::newRow("clear, as an older version wrote it") << false;
}

// A database without a login of its own (a SQLite file) whose mapping routes it over
// a dbExpress connection: the route logs in with the user and password of the
// connection file, the password unscrambled on the way.
void TstConnect::dbExpressRouteLogsInWithItsStoredPassword()
{
    QFETCH(bool, scrambled);
    QM_REQUIRE_PG(pg);
    TDbTestFolder folder;
    TScriptedAnswers answers;
    WriteDbExpressFiles(folder, pg);
    // Opened after WriteDbExpressFiles, so the user and password are put into the PGDBX section
    // that it wrote.
    TIniFile connections(DbExpressConnectionFile());
    connections.WriteString(QStringLiteral("PGDBX"), QStringLiteral("User_Name"), pg.User);
    // Scrambled with the key from the settings, which the connecting side must also use to get the
    // password back.
    connections.WriteString(QStringLiteral("PGDBX"), QStringLiteral("Password"),
                            scrambled ? ScrambleToStored(pg.Password, ScramblerKeySetting()) : pg.Password);
    AddSqliteAlias(QStringLiteral("LOCAL"), folder.Path(QStringLiteral("local.sqlite")));
    // User and password are left empty here, so the login can only come from the connection file.
    AddDatabaseMapping(QStringLiteral("LOCAL"), QStringLiteral("本地"), QString(), QString(), 2, QStringLiteral("PGDBX"));
    TDatabase* db = ConnectDatabase(QStringLiteral("LOCAL"));
    QVERIFY(db);
    QVERIFY2(answers.Asked.isEmpty(), qPrintable(answers.Asked.value(0).Text));
    QVERIFY(SqlConnectionOf(db) && SqlConnectionOf(db)->Connected());
}
