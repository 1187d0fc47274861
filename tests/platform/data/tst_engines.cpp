/*
 * Runs the same dataset operations against SQLite, PostgreSQL, ODBC and a folder of local files,
 * and expects the same results from each. initTestCase registers one alias per engine and opens
 * the server and file connections; most tests then make their own tables through TTable or TQuery,
 * change them and read them back with a fresh query or after reopening. Route can put an ADO or
 * dbExpress connection under the PG1 alias, and the test that asked for it takes it off again. The
 * later tests turn to threads, the login hook, refused openings and connection strings. Tables
 * stay in the databases between tests, so their names must not clash.
 */
#include "platform/data/AliasRegistry.h"
#include "platform/data/BatchMove.h"
#include "platform/data/Database.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Routes.h"
#include "platform/data/Table.h"
#include "platform/base/Exception.h"
#include "support/TestPg.h"
#include "support/TestProgramFolder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <functional>

// Editing, copying and routes on the real engines: a SQLite file, PostgreSQL and
// ODBC over the SQLite3 and PostgreSQL Unicode drivers.
class TstEngines : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs these slots in the order declared here. secondThreadOpensItsOwnConnection reads
    // the table model_t that modelReadsWindowsAndEditsThroughDataSet makes, so it cannot be moved
    // ahead of that test or run without it.
    void initTestCase();
    void cleanupTestCase();
    void editThroughTableAndLiveQuery_data();
    void editThroughTableAndLiveQuery();
    void tableNamesFollowTheEngineRule_data();
    void tableNamesFollowTheEngineRule();
    void rowChangedElsewhereIsRefused_data();
    void rowChangedElsewhereIsRefused();
    void batchCopyKeepsNullsTextDatesAndBlobs();
    void failedBatchLeavesTargetAsItWas();
    void statementWithoutResultGivesRowsAffected();
    void numericKeepsItsDigits();
    void openQueryKeepsItsRowsWhileOthersRun_data();
    void openQueryKeepsItsRowsWhileOthersRun();
    void modelReadsWindowsAndEditsThroughDataSet();
    void modelCountsOnASessionOfItsOwn();
    void secondThreadOpensItsOwnConnection();
    void loginHookFillsOrCancelsTheLogin();
    void badLoginsAndDriversNameTheThing_data();
    void badLoginsAndDriversNameTheThing();
    void adoRouteReadsEveryStringForm_data();
    void adoRouteReadsEveryStringForm();

private:
    TCustomConnection* Route(const QString& route);
    TTestProgramFolder Folder;
    QTemporaryDir Dir;
    // Empty until initTestCase has read the settings of the test server. The tests use it without
    // asking, since a failed initTestCase keeps them from running.
    std::optional<TTestPg> Pg;
    // Deleted in cleanupTestCase. The order is that of the aliases in initTestCase, and
    // badLoginsAndDriversNameTheThing counts on PG1 being at index 1.
    QList<TDatabase*> Databases;
};

void TstEngines::initTestCase()
{
    QString why;
    // Without a configured server the whole run fails with the reason given, so missing settings
    // are never taken for passed tests.
    Pg = TTestPg::Read(&why);
    if (!Pg)
        QFAIL(qPrintable(why));
    TAliasRegistry reg;
    TConnectionParams p;
    p.Driver = QStringLiteral("SQLITE");
    p.Set(QStringLiteral("Path"), Dir.filePath(QStringLiteral("one.sqlite")));
    reg.Add(QStringLiteral("SQLITE1"), p);
    reg.Add(QStringLiteral("PG1"), Pg->AliasParams());
    // Starts from empty parameters, so that the SQLite path does not travel on into the ODBC
    // aliases.
    p = TConnectionParams();
    p.Driver = QStringLiteral("ODBC");
    p.Set(QStringLiteral("DSN"), Pg->OdbcPgDsn);
    reg.Add(QStringLiteral("ODBCPG"), p);
    p = TConnectionParams();
    p.Driver = QStringLiteral("ODBC");
    p.Set(QStringLiteral("DSN"), Pg->OdbcSqliteDsn);
    reg.Add(QStringLiteral("ODBCLITE"), p);
    // The folder database is the temporary directory itself, which also holds the SQLite file and
    // the connection file. Tests that list the directory see those as well.
    reg.AddStandardAlias(QStringLiteral("FILES"), Dir.path());
    for (const QString& alias : {QStringLiteral("SQLITE1"), QStringLiteral("PG1"), QStringLiteral("ODBCPG"), QStringLiteral("ODBCLITE")}) {
        Databases << Pg->OpenDatabase(alias, this);
    }
    // The connection file names the test server; the driver file is the shipped one.
    Pg->WriteDbExpressConnection(Dir.filePath(QStringLiteral("dbxconnections.ini")), QStringLiteral("PGTEST"));
    // Has to be set before any TSQLConnection loads its parameters. It holds for the whole
    // process.
    qputenv("QM_DBX_CONNECTIONS", Dir.filePath(QStringLiteral("dbxconnections.ini")).toUtf8());
}

void TstEngines::cleanupTestCase()
{
    qDeleteAll(Databases);
    // qDeleteAll frees the objects but leaves their pointers in the list, so the list is emptied
    // as well.
    Databases.clear();
}

// Opens a connection of the named kind and makes it the route of PG1. For an empty name it changes
// nothing and returns null, and the test then uses the alias as it is. The caller ends the route
// with SetRoute(nullptr).
TCustomConnection* TstEngines::Route(const QString& route)
{
    TDatabase* pg = Session().FindDatabase(QStringLiteral("PG1"));
    if (route == u"ado") {
        auto* ado = new TADOConnection();
        // A full connection string, not only a DSN: it must reach the driver manager intact.
        ado->ConnectionString = QStringLiteral("DSN=%1;Port=%2").arg(Pg->OdbcPgDsn).arg(Pg->Port);
        ado->Open(Pg->User, Pg->Password);
        pg->SetRoute(ado);
        return ado;
    }
    if (route == u"dbexpress") {
        auto* dbx = new TSQLConnection();
        // The name comes before LoadParams, which looks that connection up in the file
        // initTestCase wrote, and the login comes last.
        dbx->ConnectionName = QStringLiteral("PGTEST");
        dbx->LoadParams();
        dbx->Open(Pg->User, Pg->Password);
        pg->SetRoute(dbx);
        return dbx;
    }
    return nullptr;
}

void TstEngines::editThroughTableAndLiveQuery_data()
{
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("route");
    QTest::newRow("sqlite") << "SQLITE1" << "";
    QTest::newRow("postgresql") << "PG1" << "";
    QTest::newRow("odbc-postgresql") << "ODBCPG" << "";
    QTest::newRow("odbc-sqlite") << "ODBCLITE" << "";
    QTest::newRow("local files") << "FILES" << "";
    // The last two rows use the alias PG1 again, but reach the server through a connection made by
    // Route.
    QTest::newRow("ado route") << "PG1" << "ado";
    QTest::newRow("dbexpress route") << "PG1" << "dbexpress";
}

void TstEngines::editThroughTableAndLiveQuery()
{
    QFETCH(QString, database);
    QFETCH(QString, route);
    // Turns the row's tag into a table name of its own, such as EDIT_ODBC_POSTGRESQL. Several rows
    // work on the PG1 database, where one shared name would already be taken.
    const QString name = QStringLiteral("EDIT_") + QString(QTest::currentDataTag()).toUpper().replace(u'-', u'_').replace(u' ', u'_');
    TCustomConnection* conn = Route(route);
    TTable t;
    t.SetDatabaseName(database);
    if (conn)
        t.SetConnection(conn);
    t.SetTableName(name);
    t.FieldDefs().Add(QStringLiteral("ID"), ftInteger, 0, true);
    t.FieldDefs().Add(QStringLiteral("NAME"), ftString, 30);
    t.FieldDefs().Add(QStringLiteral("D"), ftDate);
    t.FieldDefs().Add(QStringLiteral("B"), ftBlob);
    // The index gets no name of its own; it marks ID as the primary key.
    t.IndexDefs().Add(QString(), QStringLiteral("ID"), ixPrimary);
    t.CreateTable();
    QVERIFY(t.Exists());
    t.Open();
    QVERIFY(t.CanModify());
    for (int i = 1; i <= 3; ++i) {
        t.Append();
        t.Fields(0)->SetAsInteger(i);
        t.Fields(1)->SetAsString(QStringLiteral("名%1").arg(i));
        t.Fields(2)->SetValue(QDate(2024, 1, i));
        // The length is given because the bytes begin with a zero. Without it QByteArray would
        // stop there and the value would be empty.
        t.Fields(3)->SetValue(QByteArray("\x00\x01\x02", 3));
        t.Post();
    }
    // Row 1 gets a new name and row 3 is deleted, so rows 1 and 2 are left for the query.
    t.First();
    t.Edit();
    t.Fields(1)->SetAsString(QStringLiteral("改"));
    t.Post();
    t.Last();
    t.Delete();
    t.Close();

    TQuery q;
    q.SetDatabaseName(database);
    if (conn)
        q.SetConnection(conn);
    q.SetSQL(QStringLiteral("SELECT * FROM %1 WHERE ID >= :low ORDER BY ID").arg(name));
    q.ParamByName(QStringLiteral("low")).Value = 1;
    // Asks for a result that can be edited, and is set before Open. CanModify below tells whether
    // the engine granted it.
    q.RequestLive = true;
    q.Open();
    QVERIFY(q.CanModify());
    QCOMPARE(q.RecordCount(), 2);
    // The field was created as NAME and is asked for as name: fields are found whatever the case,
    // also on engines that keep the case of a name differently.
    QCOMPARE(q.FieldByName(QStringLiteral("name"))->AsString(), QStringLiteral("改"));
    QCOMPARE(q.FieldByName(QStringLiteral("d"))->Value().toDate(), QDate(2024, 1, 1));
    QCOMPARE(q.FieldByName(QStringLiteral("b"))->AsBytes(), QByteArray("\x00\x01\x02", 3));
    q.Next();
    q.Edit();
    // Clear has to store NULL in row 2, while the null QString given to row 9 below has to be
    // stored as an empty string.
    q.FieldByName(QStringLiteral("name"))->Clear();
    q.Post();
    q.Append();
    q.FieldByName(QStringLiteral("id"))->SetAsInteger(9);
    q.FieldByName(QStringLiteral("name"))->SetAsString(QString());
    q.Post();
    // Removes row 1 through the query, so rows 2 and 9 remain.
    q.First();
    q.Delete();
    q.Close();

    TQuery check;
    check.SetDatabaseName(database);
    if (conn)
        check.SetConnection(conn);
    check.SetSQL(QStringLiteral("SELECT ID, NAME FROM %1 ORDER BY ID").arg(name));
    check.Open();
    QStringList rows;
    // Writes each row as ID, text and whether it is NULL. The text alone is empty in both rows, so
    // the third part is what tells NULL from an empty string.
    for (; !check.Eof(); check.Next())
        rows << QStringLiteral("%1:%2:%3").arg(check.Fields(0)->AsInteger()).arg(check.Fields(1)->AsString()).arg(check.Fields(1)->IsNull() ? QStringLiteral("true") : QStringLiteral("false"));
    QCOMPARE(rows, (QStringList{QStringLiteral("2::true"), QStringLiteral("9::false")}));
    check.Close();
    // Later tests use PG1 as well and expect its own connection.
    if (conn)
        Session().FindDatabase(QStringLiteral("PG1"))->SetRoute(nullptr);
}

namespace {

// The message a call raises, or "<no error>".
QString Refusal(const std::function<void()>& run)
{
    // Catches the platform's own Exception alone. Any other type goes on to the test framework and
    // is not mistaken for a refusal.
    try {
        run();
    } catch (const Exception& e) {
        return e.Message();
    }
    return QStringLiteral("<no error>");
}

} // namespace

void TstEngines::rowChangedElsewhereIsRefused_data()
{
    QTest::addColumn<QString>("database");
    QTest::newRow("sqlite") << "SQLITE1";
    QTest::newRow("postgresql") << "PG1";
    QTest::newRow("odbc-postgresql") << "ODBCPG";
    QTest::newRow("odbc-sqlite") << "ODBCLITE";
    QTest::newRow("local files") << "FILES";
}

// A keyed row is written only where it still holds what it was read with: values
// of every kind compare as the engine stores them (another program's times to the
// microsecond, a third in floating point, NULL, bytes), so an untouched row takes
// the edit; a row another user changed meanwhile is refused, and the edit stays
// for the user to read the row again and redo it.
void TstEngines::rowChangedElsewhereIsRefused()
{
    QFETCH(QString, database);
    const QString name = QStringLiteral("SEEN_") + QString(QTest::currentDataTag()).toUpper().replace(u'-', u'_').replace(u' ', u'_');
    // Makes a new, unopened TTable on the same table at each call, so that two of them can stand
    // for two users.
    const auto table = [&] {
        auto t = std::make_unique<TTable>();
        t->SetDatabaseName(database);
        t->SetTableName(name);
        return t;
    };
    {
        auto t = table();
        t->FieldDefs().Add(QStringLiteral("ID"), ftInteger, 0, true);
        t->FieldDefs().Add(QStringLiteral("N"), ftInteger);
        t->FieldDefs().Add(QStringLiteral("F"), ftFloat);
        t->FieldDefs().Add(QStringLiteral("S"), ftString, 20);
        t->FieldDefs().Add(QStringLiteral("M"), ftMemo);
        t->FieldDefs().Add(QStringLiteral("B"), ftBlob);
        t->FieldDefs().Add(QStringLiteral("D"), ftDate);
        t->FieldDefs().Add(QStringLiteral("TS"), ftDateTime);
        t->FieldDefs().Add(QStringLiteral("NL"), ftString, 10);
        t->IndexDefs().Add(QString(), QStringLiteral("ID"), ixPrimary);
        t->CreateTable();
        t->Open();
        // TS and NL are not given a value. TS is filled in by the UPDATE below, and NL stays NULL,
        // so the comparison meets a NULL too.
        t->Append();
        t->FieldByName(QStringLiteral("ID"))->SetAsInteger(1);
        t->FieldByName(QStringLiteral("N"))->SetAsInteger(0);
        // A third has no exact binary or short decimal form, so a comparison through rounded text
        // would take the untouched row for a changed one.
        t->FieldByName(QStringLiteral("F"))->SetAsFloat(1.0 / 3.0);
        t->FieldByName(QStringLiteral("S"))->SetAsString(QStringLiteral("文字"));
        t->FieldByName(QStringLiteral("M"))->SetAsString(QString(5000, QChar(u'长')));
        t->FieldByName(QStringLiteral("B"))->SetValue(QByteArray("\x00\xff\x01", 3));
        t->FieldByName(QStringLiteral("D"))->SetValue(QDate(2024, 2, 29));
        t->Post();
    }
    {
        // Another program's time, to the microsecond.
        TQuery q;
        q.SetDatabaseName(database);
        q.SetSQL(QStringLiteral("UPDATE %1 SET TS = '2024-02-29 10:11:12.123456' WHERE ID = 1").arg(name));
        q.ExecSQL();
    }
    // Both are opened before either writes, so both hold the row with N = 0.
    auto mine = table();
    auto theirs = table();
    mine->Open();
    theirs->Open();
    // Nobody has touched the row since it was read, so this edit must pass, whatever kinds of
    // value the other columns hold.
    mine->Edit();
    mine->FieldByName(QStringLiteral("N"))->SetAsInteger(1);
    mine->Post();
    QCOMPARE(mine->FieldByName(QStringLiteral("N"))->AsInteger(), 1);

    // The row in the table now has N = 1 while this copy was read with 0, so writing 7 must be
    // refused.
    theirs->Edit();
    theirs->FieldByName(QStringLiteral("N"))->SetAsInteger(7);
    QCOMPARE(Refusal([&] { theirs->Post(); }), QStringLiteral("表 [%1] 中要修改的记录已经被另一用户删除或改动.").arg(name));
    // The refusal neither ends the edit nor drops the typed value.
    QCOMPARE(theirs->State(), dsEdit);
    QCOMPARE(theirs->FieldByName(QStringLiteral("N"))->AsInteger(), 7);
    // Cancel gives up the edit but does not read the row again, so the delete still compares with
    // N = 0 and is refused as well.
    theirs->Cancel();
    QCOMPARE(Refusal([&] { theirs->Delete(); }), QStringLiteral("表 [%1] 中要删除的记录已经被另一用户删除或改动.").arg(name));
    // Read again, the edit goes through.
    theirs->Refresh();
    theirs->Edit();
    // After Refresh the field holds the 1 written by the other table, so 1 + 1 = 2 is posted and
    // found by the check.
    theirs->FieldByName(QStringLiteral("N"))->SetAsInteger(theirs->FieldByName(QStringLiteral("N"))->AsInteger() + 1);
    theirs->Post();
    TQuery check;
    check.SetDatabaseName(database);
    check.SetSQL(QStringLiteral("SELECT N FROM %1").arg(name));
    check.Open();
    QCOMPARE(check.Fields(0)->AsInteger(), 2);
}

void TstEngines::tableNamesFollowTheEngineRule_data()
{
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("field");
    // True if the engine is expected to make a table with this name and field, false if it has to
    // refuse.
    QTest::addColumn<bool>("holds");
    // One byte more than the 63 PostgreSQL keeps of a name, so there it has to be refused rather
    // than cut short.
    const QString wide(64, u'n');
    for (const char* db : {"FILES", "SQLITE1", "PG1"}) {
        const QString d = QString::fromLatin1(db);
        // In a folder the slash would lead into another directory, so only the engines that do not
        // name files after tables accept it.
        QTest::addRow("%s: a path", db) << d << "a/b" << "ID" << (d != u"FILES");
        QTest::addRow("%s: backslash and dots", db) << d << "..\\up" << "ID" << false;
        QTest::addRow("%s: leading dot", db) << d << ".hidden" << "ID" << false;
        QTest::addRow("%s: signs and blanks", db) << d << "bad name*?" << "ID" << true;
        QTest::addRow("%s: quote and Chinese", db) << d << "客户\"表'" << "ID" << (d != u"PG1");
        QTest::addRow("%s: control character", db) << d << "a\tb" << "ID" << false;
        QTest::addRow("%s: blank at the end", db) << d << "ab " << "ID" << false;
        // Here the table name is good and the field name has a line break, so the message must
        // name the field.
        QTest::addRow("%s: bad field", db) << d << "GOODNAME" << "I\nD" << false;
        QTest::addRow("%s: 64 bytes", db) << d << wide << "ID" << (d != u"PG1");
    }
    // SQLite would name a table of an attached database.
    QTest::addRow("SQLITE1: a dot") << "SQLITE1" << "T.X" << "ID" << false;
}

// A name is refused before anything is made ("名称 [%s] 非法."), or the table is made
// under exactly that name; a folder database never makes a file anywhere else.
void TstEngines::tableNamesFollowTheEngineRule()
{
    QFETCH(QString, database);
    QFETCH(QString, name);
    QFETCH(QString, field);
    QFETCH(bool, holds);
    // Taken before the table is made, hidden files included, so that a refused name can be shown
    // to have left nothing in the folder.
    const QStringList before = QDir(Dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    TTable t;
    t.SetDatabaseName(database);
    t.SetTableName(name);
    t.FieldDefs().Add(field, ftInteger, 0, true);
    t.FieldDefs().Add(QStringLiteral("NAME"), ftString, 20);
    t.IndexDefs().Add(QString(), field, ixPrimary);
    QString refused;
    try {
        t.CreateTable();
    } catch (const Exception& e) {
        refused = e.Message();
    }
    if (!holds) {
        // The field is ID in all rows but the one with the bad field, so comparing with ID tells
        // which of the two names the message must carry.
        QCOMPARE(refused, QStringLiteral("名称 [%1] 非法.").arg(field == u"ID" ? name : field));
        QCOMPARE(QDir(Dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
        // Looks for the file a path like a/b would give if its directory part were dropped.
        QVERIFY(!QFileInfo::exists(Dir.filePath(QStringLiteral("b.db"))));
        return;
    }
    QCOMPARE(refused, QString());
    // Set up after CreateTable has succeeded, so there is a table to drop. It closes the table
    // first and also runs when a later check fails.
    auto drop = qScopeGuard([&t] { t.Close(); t.DeleteTable(); });
    TDatabase* db = Session().OpenDatabase(database);
    // A folder lists its tables by their files' names.
    const QString listed = database == u"FILES" ? name + QStringLiteral(".db") : name;
    QVERIFY2(db->TableNames().contains(listed, Qt::CaseInsensitive), qPrintable(db->TableNames().join(u',')));
    t.Open();
    t.Append();
    t.Fields(0)->SetAsInteger(1);
    t.Post();
    QCOMPARE(t.RecordCount(), 1);
    // A rename to a name the engine cannot hold leaves the table as it is.
    t.Close();
    // A tab is refused by all three databases in the list, so this one name serves for every row
    // that gets this far.
    QVERIFY_THROWS_EXCEPTION(Exception, t.RenameTable(QStringLiteral("x\ty")));
    QVERIFY(t.Exists());
}

void TstEngines::batchCopyKeepsNullsTextDatesAndBlobs()
{
    TTable src;
    src.SetDatabaseName(QStringLiteral("SQLITE1"));
    src.SetTableName(QStringLiteral("COPY_SRC"));
    src.FieldDefs().Add(QStringLiteral("ID"), ftInteger, 0, true);
    src.FieldDefs().Add(QStringLiteral("TXT"), ftString, 40);
    src.FieldDefs().Add(QStringLiteral("WHEN_"), ftDateTime);
    src.FieldDefs().Add(QStringLiteral("DAY"), ftDate);
    src.FieldDefs().Add(QStringLiteral("PIC"), ftBlob);
    src.FieldDefs().Add(QStringLiteral("AMT"), ftFloat);
    src.CreateTable();
    src.Open();
    // Starts with a zero byte and holds FF, so a copy that treated the bytes as text would lose or
    // change some of them.
    const QByteArray blob = QByteArray::fromHex("00ff10203040ee");
    src.Append();
    src.Fields(0)->SetAsInteger(1);
    src.Fields(1)->SetAsString(QStringLiteral("中文内容"));
    src.Fields(2)->SetAsDateTime(QDateTime(QDate(2023, 12, 31), QTime(23, 59, 59)));
    src.Fields(3)->SetValue(QDate(2000, 2, 29));
    src.Fields(4)->SetValue(blob);
    src.Fields(5)->SetAsFloat(1.25);
    src.Post();
    // The second row has an ID and an empty text. Its other four fields are never set and have to
    // arrive as NULL.
    src.Append();
    src.Fields(0)->SetAsInteger(2);
    src.Fields(1)->SetAsString(QString());
    src.Post();

    TTable pg;
    pg.SetDatabaseName(QStringLiteral("PG1"));
    pg.SetTableName(QStringLiteral("COPY_PG"));
    TBatchMove move;
    move.Source = &src;
    move.Destination = &pg;
    // The test does not create COPY_PG or COPY_LOCAL; batCopy makes the destination from the
    // fields of the source. The mode stays in force for the second Execute.
    move.Mode = batCopy;
    move.Execute();
    QCOMPARE(move.MovedCount(), 2);

    TTable local;
    local.SetDatabaseName(QStringLiteral("FILES"));
    local.SetTableName(QStringLiteral("COPY_LOCAL"));
    // The copy in PostgreSQL is now the source, so what is checked below has passed through two
    // engines and two conversions of each type.
    move.Source = &pg;
    move.Destination = &local;
    move.Execute();
    // The count is that of the last Execute, not a running total, which would be 4.
    QCOMPARE(move.MovedCount(), 2);

    local.Open();
    QCOMPARE(local.FieldDefs().size(), 6);
    QCOMPARE(local.FieldByName(QStringLiteral("txt"))->AsString(), QStringLiteral("中文内容"));
    QCOMPARE(local.FieldByName(QStringLiteral("when_"))->AsDateTime(), QDateTime(QDate(2023, 12, 31), QTime(23, 59, 59)));
    QCOMPARE(local.FieldByName(QStringLiteral("day"))->Value().toDate(), QDate(2000, 2, 29));
    QCOMPARE(local.FieldByName(QStringLiteral("pic"))->AsBytes(), blob);
    QCOMPARE(local.FieldByName(QStringLiteral("amt"))->AsFloat(), 1.25);
    local.Next();
    // The empty text must still be empty and not NULL after both copies, although the other fields
    // of the same row are NULL.
    QVERIFY(!local.FieldByName(QStringLiteral("txt"))->IsNull());
    QCOMPARE(local.FieldByName(QStringLiteral("txt"))->AsString(), QString());
    for (const char* f : {"when_", "day", "pic", "amt"})
        QVERIFY2(local.FieldByName(QString::fromLatin1(f))->IsNull(), f);
}

void TstEngines::failedBatchLeavesTargetAsItWas()
{
    TQuery make;
    make.SetDatabaseName(QStringLiteral("PG1"));
    make.SetSQL(QStringLiteral("CREATE TABLE batch_target (id INTEGER PRIMARY KEY, txt VARCHAR(10))"));
    make.ExecSQL();
    // Key 2 is taken beforehand. The source below brings keys 1, 2 and 3, so the clash comes at
    // its second row, after row 1 has been sent.
    make.SetSQL(QStringLiteral("INSERT INTO batch_target VALUES (2, 'keep')"));
    make.ExecSQL();
    TTable src;
    src.SetDatabaseName(QStringLiteral("FILES"));
    src.SetTableName(QStringLiteral("BATCH_SRC"));
    src.FieldDefs().Add(QStringLiteral("ID"), ftInteger);
    src.FieldDefs().Add(QStringLiteral("TXT"), ftString, 10);
    src.CreateTable();
    src.Open();
    for (int i = 1; i <= 3; ++i) {
        src.Append();
        src.Fields(0)->SetAsInteger(i);
        src.Post();
    }
    TTable target;
    target.SetDatabaseName(QStringLiteral("PG1"));
    target.SetTableName(QStringLiteral("batch_target"));
    TBatchMove move;
    move.Source = &src;
    move.Destination = &target;
    try {
        move.Execute();
        QFAIL("a duplicate key was appended");
    } catch (const Exception& e) {
        // The message has to name the table that refused the row.
        QVERIFY2(e.Message().contains(QStringLiteral("batch_target")), qPrintable(e.Message()));
    }
    target.Open();
    // One record means that row 1, which had no clash of its own, was taken back together with the
    // failed one.
    QCOMPARE(target.RecordCount(), 1);
    QCOMPARE(target.Fields(1)->AsString(), QStringLiteral("keep"));
    target.Close();
    // A copy onto an existing local table that fails keeps the old table.
    TTable old;
    old.SetDatabaseName(QStringLiteral("FILES"));
    old.SetTableName(QStringLiteral("OLD"));
    old.FieldDefs().Add(QStringLiteral("X"), ftString, 5);
    old.CreateTable();
    old.Open();
    old.Append();
    old.Fields(0)->SetAsString(QStringLiteral("old"));
    old.Post();
    TQuery bad;
    bad.SetDatabaseName(QStringLiteral("PG1"));
    // For the stored row the first part gives 1 / (2 - 3) = -1, while the second part divides by
    // zero, so the source fails before it has given all its rows.
    bad.SetSQL(QStringLiteral("SELECT id, 1 / (id - 3) AS boom FROM batch_target UNION ALL SELECT 3, 1 / 0"));
    move.Source = &bad;
    move.Destination = &old;
    // In this mode the destination is replaced, so a copy that cleared it before reading the
    // source would lose the old row.
    move.Mode = batCopy;
    try {
        move.Execute();
        QFAIL("a failing source was copied");
    } catch (const Exception&) {
    }
    old.Open();
    // Both the old structure, a single field, and the old row must still be there.
    QCOMPARE(old.FieldDefs().size(), 1);
    QCOMPARE(old.Fields(0)->AsString(), QStringLiteral("old"));
}

void TstEngines::statementWithoutResultGivesRowsAffected()
{
    for (const QString& db : {QStringLiteral("PG1"), QStringLiteral("ODBCLITE")}) {
        TQuery q;
        q.SetDatabaseName(db);
        // A table left from an earlier run would make the CREATE below fail.
        q.SetSQL(QStringLiteral("DROP TABLE IF EXISTS rows_%1").arg(db.toLower()));
        q.ExecSQL();
        q.SetSQL(QStringLiteral("CREATE TABLE rows_%1 (a INTEGER)").arg(db.toLower()));
        q.ExecSQL();
        q.SetSQL(QStringLiteral("INSERT INTO rows_%1 VALUES (1), (2), (3)").arg(db.toLower()));
        QCOMPARE(q.ExecSQL(), 3);
        // The parameter is called 1 and is reached by its position. With its value 1 the rows 2
        // and 3 are changed, which gives the 2 expected below.
        q.SetSQL(QStringLiteral("UPDATE rows_%1 SET a = a + 1 WHERE a > :1").arg(db.toLower()));
        q.Params()[0].Value = 1;
        try {
            // Open runs the statement even though it gives no rows. The exception that follows
            // carries the number of rows changed, and the query keeps the same number.
            q.Open();
            QFAIL("an update opened as a result set");
        } catch (const ENoResultSet& e) {
            QCOMPARE(e.RowsAffected, 2);
        }
        QCOMPARE(q.RowsAffected(), 2);
    }
}

void TstEngines::numericKeepsItsDigits()
{
    TQuery q;
    q.SetDatabaseName(QStringLiteral("PG1"));
    q.SetSQL(QStringLiteral("CREATE TABLE num_t (id INTEGER PRIMARY KEY, v NUMERIC(40,10))"));
    q.ExecSQL();
    q.SetSQL(QStringLiteral("SELECT * FROM num_t"));
    q.RequestLive = true;
    q.Open();
    q.Append();
    q.Fields(0)->SetAsInteger(1);
    // Thirty digits in all, far beyond the 15 to 17 a double can hold, so a trip through floating
    // point anywhere on the way would change the text.
    q.Fields(1)->SetAsString(QStringLiteral("12345678901234567890.0123456789"));
    q.Post();
    // Closed and opened again so that the value compared is read from the server and not from the
    // row just edited.
    q.Close();
    q.Open();
    QCOMPARE(q.Fields(1)->DataType(), ftFMTBcd);
    QCOMPARE(q.Fields(1)->AsString(), QStringLiteral("12345678901234567890.0123456789"));
}

// A query read row by row while other statements run on the same connection
// between its rows (a form filling a tree, say) still gives every row.
void TstEngines::openQueryKeepsItsRowsWhileOthersRun_data()
{
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("rows");
    // Both ODBC and the direct driver get the same SQL. SQLite has a recursive query instead that
    // gives the same numbers.
    const QString series = QStringLiteral("SELECT g FROM generate_series(1, 1000) g ORDER BY g");
    QTest::newRow("postgresql") << "PG1" << series;
    QTest::newRow("odbc-postgresql") << "ODBCPG" << series;
    QTest::newRow("sqlite") << "SQLITE1"
                            << "WITH RECURSIVE c(g) AS (SELECT 1 UNION ALL SELECT g + 1 FROM c WHERE g < 1000) SELECT g FROM c";
}

void TstEngines::openQueryKeepsItsRowsWhileOthersRun()
{
    QFETCH(QString, database);
    QFETCH(QString, rows);
    TQuery q;
    q.SetDatabaseName(database);
    q.SetSQL(rows);
    q.Open();
    int read = 0, sum = 0;
    for (; !q.Eof(); q.Next()) {
        ++read;
        sum += q.Fields(0)->AsInteger();
        // Every tenth row runs a second query on the same database while the first is still being
        // read, which makes 100 of them in all.
        if (read % 10 != 0)
            continue;
        TQuery other;
        other.SetDatabaseName(database);
        other.SetSQL(QStringLiteral("SELECT 2 AS two"));
        other.Open();
        QCOMPARE(other.Fields(0)->AsInteger(), 2);
    }
    QCOMPARE(read, 1000);
    // 1000 * 1001 / 2 = 500500. The sum catches a row given twice in place of another, which the
    // number of rows alone would not.
    QCOMPARE(sum, 500500);
}

void TstEngines::modelReadsWindowsAndEditsThroughDataSet()
{
    TQuery make;
    make.SetDatabaseName(QStringLiteral("PG1"));
    make.SetSQL(QStringLiteral("CREATE TABLE model_t AS SELECT g AS id, 'r' || g AS txt FROM generate_series(1, 5000) g"));
    make.ExecSQL();
    // CREATE TABLE AS makes no key, so it is added afterwards, giving the table a column that
    // tells its rows apart.
    make.SetSQL(QStringLiteral("ALTER TABLE model_t ADD PRIMARY KEY (id)"));
    make.ExecSQL();
    TTable t;
    t.SetDatabaseName(QStringLiteral("PG1"));
    t.SetTableName(QStringLiteral("model_t"));
    t.Open();
    TDataSetModel model(&t);
    // SetCountLater is not called here, so the model has the full number of rows from the first
    // call.
    QCOMPARE(model.rowCount(), 5000);
    QCOMPARE(model.columnCount(), 2);
    // Jumps far ahead and then back to the start. Rows count from 0 and id from 1, so row 4321
    // holds r4322.
    QCOMPARE(model.data(model.index(4321, 1)).toString(), QStringLiteral("r4322"));
    QCOMPARE(model.data(model.index(0, 1)).toString(), QStringLiteral("r1"));
    QVERIFY(model.flags(model.index(0, 1)) & Qt::ItemIsEditable);
    // The edit goes through the model into the dataset, and the next line reads it back through
    // the model.
    QVERIFY(model.setData(model.index(4999, 1), QStringLiteral("最后")));
    QCOMPARE(model.data(model.index(4999, 1)).toString(), QStringLiteral("最后"));
    // The hook changes what is shown and not what is stored: row 1 shows as <r2> while the table
    // keeps r2, which secondThreadOpensItsOwnConnection later expects to find.
    t.Fields(1)->OnGetText = [](TField* f, QString& text, bool) { text = QStringLiteral("<%1>").arg(f->AsString()); };
    QCOMPARE(model.data(model.index(1, 1)).toString(), QStringLiteral("<r2>"));
    QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("txt"));
}

void TstEngines::modelCountsOnASessionOfItsOwn()
{
    TQuery q;
    q.SetDatabaseName(QStringLiteral("PG1"));
    q.SetSQL(QStringLiteral("SELECT g FROM generate_series(1, 1000) g ORDER BY g"));
    q.Open();
    {
        // In a block of its own, so that this model is gone before the query is closed and given
        // other SQL.
        TDataSetModel model(&q);
        model.SetCountLater(true);
        QCOMPARE(model.rowCount(), 256);
        QTRY_COMPARE_WITH_TIMEOUT(model.rowCount(), 1000, 20000);
        QCOMPARE(model.data(model.index(999, 0)).toInt(), 1000);
    }
    // 400 million rows: the server counts for a long while, and stops when asked.
    q.Close();
    q.SetSQL(QStringLiteral("SELECT a.g FROM generate_series(1, 20000) a(g), generate_series(1, 20000) b(g)"));
    q.Open();
    TDataSetModel model(&q);
    model.SetCountLater(true);
    QCOMPARE(model.rowCount(), 256);
    // Gives the count time to get going on the server, so that Close has to interrupt it and does
    // not merely come first.
    QTest::qWait(300);
    QElapsedTimer clock;
    clock.start();
    q.Close();
    QVERIFY2(clock.elapsed() < 3000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(model.rowCount(), 0);
    // Closing must also have removed the Qt connection the count was using.
    for (const QString& name : QSqlDatabase::connectionNames())
        QVERIFY2(!name.contains(QLatin1String("count")), qPrintable(name));
}

void TstEngines::secondThreadOpensItsOwnConnection()
{
    QString seen, error;
    // A copy for the worker, so that it does not reach into the test object from another thread.
    const TTestPg pg = *Pg;
    QThread* worker = QThread::create([&] {
        // An exception leaving the thread's function would end the program, so its message is
        // handed over in error and checked after the wait.
        try {
            // Qt allows a connection to be used only in the thread that created it, so the worker
            // opens a database of its own under the same alias.
            TDatabase db;
            db.SetDatabaseName(QStringLiteral("PG1"));
            db.SetParamValue(QStringLiteral("user name"), pg.User);
            db.SetParamValue(QStringLiteral("Password"), pg.Password);
            db.Open();
            TQuery q;
            // Written in small letters on purpose: the query has to find the thread's database
            // whatever the case of the name.
            q.SetDatabaseName(QStringLiteral("pg1"));
            q.SetSQL(QStringLiteral("SELECT txt FROM model_t WHERE id = 2"));
            q.Open();
            seen = q.Fields(0)->AsString();
        } catch (const Exception& e) {
            error = e.Message();
        }
    });
    worker->start();
    // The strings are read once the thread has finished, so both threads never use them at the
    // same time.
    QVERIFY(worker->wait(30000));
    delete worker;
    QCOMPARE(error, QString());
    QCOMPARE(seen, QStringLiteral("r2"));
    // The database of this thread is untouched by the other thread's.
    QVERIFY(Session().FindDatabase(QStringLiteral("PG1"))->Connected());
}

void TstEngines::loginHookFillsOrCancelsTheLogin()
{
    TDatabase* registered = Session().FindDatabase(QStringLiteral("PG1"));
    // The databases below take the same name, so the shared PG1 has to leave the session first.
    Session().Unregister(registered);
    // Declared before the databases, so it runs after they are destroyed and the name is free
    // again, also when a check fails.
    QScopeGuard back([&] { Session().Register(registered); });
    int asked = 0;
    {
        TDatabase db;
        db.SetDatabaseName(QStringLiteral("pg1"));
        db.LoginPrompt = true;
        // The hook replaces the list with name=value entries and returns true to go on. The
        // comparison shows that it is given the name as the test wrote it.
        db.OnLogin = [&](TDatabase* database, QStringList& params) {
            ++asked;
            params = QStringList{QStringLiteral("user name=") + Pg->User, QStringLiteral("Password=") + Pg->Password};
            return database->DatabaseName() == u"pg1";
        };
        db.Open();
        QVERIFY(db.Connected());
        QCOMPARE(Session().FindDatabase(QStringLiteral("PG1")), &db);
    }
    // The hook ran once for one opening, and destroying the database took it out of the session.
    QCOMPARE(asked, 1);
    QCOMPARE(Session().FindDatabase(QStringLiteral("PG1")), nullptr);
    TDatabase db;
    db.SetDatabaseName(QStringLiteral("PG1"));
    db.LoginPrompt = true;
    // False cancels the login, so Open must raise an exception naming the database and leave it
    // closed.
    db.OnLogin = [](TDatabase*, QStringList&) { return false; };
    try {
        db.Open();
        QFAIL("connected after the login was cancelled");
    } catch (const Exception& e) {
        QVERIFY(e.Message().contains(QStringLiteral("PG1")));
    }
    QVERIFY(!db.Connected());
}

void TstEngines::badLoginsAndDriversNameTheThing_data()
{
    QTest::addColumn<QString>("what");
    // A part of the message: the name of the thing at fault, or the full sentence where the
    // wording is fixed.
    QTest::addColumn<QString>("expected");
    QTest::newRow("wrong password") << "password" << "PG1";
    QTest::newRow("missing plugin") << "plugin" << "libqsqlnothere.so";
    QTest::newRow("missing client library") << "vendor" << "libnothere.so.7";
    QTest::newRow("plugin path from the file") << "path" << "/tmp/evil.so";
    QTest::newRow("unknown driver") << "driver" << "DBASE";
    QTest::newRow("folder that is not there") << "folder" << "数据库 [X] 的目录 [/nonexistent/qm-folder] 不存在.";
    QTest::newRow("SQLite without its file") << "file" << "数据库 [X] 没有指定文件 (Path).";
    QTest::newRow("ODBC without a DSN") << "dsn" << "数据库 [X] 没有指定 DSN 或 ConnectionString.";
    QTest::newRow("missing dbExpress connection") << "connection" << "NOCONN";
}

void TstEngines::badLoginsAndDriversNameTheThing()
{
    QFETCH(QString, what);
    QFETCH(QString, expected);
    // A refused opening leaves no Qt connection behind.
    const QStringList connections = QSqlDatabase::connectionNames();
    try {
        if (what == u"folder" || what == u"file" || what == u"dsn") {
            TDatabase db;
            db.SetDatabaseName(QStringLiteral("X"));
            // The SQLITE and ODBC cases get a driver and nothing else, so what is missing is the
            // file or the DSN. The folder case gets a path that does not exist.
            db.SetDriverName(what == u"folder" ? QStringLiteral("STANDARD") : what == u"file" ? QStringLiteral("SQLITE") : QStringLiteral("ODBC"));
            if (what == u"folder")
                db.DriverParams().Set(QStringLiteral("Path"), QStringLiteral("/nonexistent/qm-folder"));
            db.Open();
        } else if (what == u"password") {
            TDatabase db;
            db.SetDatabaseName(QStringLiteral("PG1"));
            db.SetParamValue(QStringLiteral("user name"), Pg->User);
            db.SetParamValue(QStringLiteral("Password"), QStringLiteral("wrong"));
            // Frees the name PG1 for the database with the wrong login. The guard puts back the
            // one from initTestCase before the catch block runs.
            Session().Unregister(Session().FindDatabase(QStringLiteral("PG1")));
            QScopeGuard back([&] { Session().Register(Databases[1]); });
            db.Open();
        } else if (what == u"driver") {
            TDatabase db;
            db.SetDatabaseName(QStringLiteral("X"));
            db.SetDriverName(QStringLiteral("DBASE"));
            db.Open();
        } else {
            TSQLConnection dbx;
            dbx.ConnectionName = what == u"connection" ? QStringLiteral("NOCONN") : QStringLiteral("PGTEST");
            dbx.LoadParams();
            // Changed after LoadParams, so that loading cannot put the values from the file back.
            // Each case spoils one setting and leaves the others as loaded.
            if (what == u"plugin") dbx.LibraryName = QStringLiteral("libqsqlnothere.so");
            if (what == u"vendor") dbx.VendorLib = QStringLiteral("libnothere.so.7");
            if (what == u"path") dbx.LibraryName = QStringLiteral("/tmp/evil.so");
            dbx.Open(Pg->User, Pg->Password);
        }
        // Reached if nothing was raised, which is a failure for each row of the table.
        QFAIL("accepted");
    } catch (const Exception& e) {
        QVERIFY2(e.Message().contains(expected), qPrintable(e.Message()));
    }
    QCOMPARE(QSqlDatabase::connectionNames(), connections);
}

void TstEngines::adoRouteReadsEveryStringForm_data()
{
    // A login whose password holds ";" and "}", which an unbraced value would cut.
    {
        // The connection and its query live in this block, because removeDatabase below must not
        // find them still in use.
        QSqlDatabase admin = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("ado-admin"));
        admin.setHostName(Pg->Host);
        admin.setPort(Pg->Port);
        admin.setDatabaseName(Pg->Database);
        admin.setUserName(Pg->User);
        admin.setPassword(Pg->Password);
        QVERIFY(admin.open());
        QSqlQuery q(admin);
        q.exec(QStringLiteral("DROP ROLE IF EXISTS qmsemi"));
        QVERIFY(q.exec(QStringLiteral("CREATE ROLE qmsemi LOGIN PASSWORD 'pa;ss}w'")));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("ado-admin"));
    const QString dsnFile = Dir.filePath(QStringLiteral("server.dsn"));
    QFile file(dsnFile);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral("[ODBC]\nDRIVER=PostgreSQL Unicode\nSERVERNAME=%1\nPORT=%2\nDATABASE=%3\n")
                   .arg(Pg->Host).arg(Pg->Port).arg(Pg->Database).toUtf8());
    // Closing writes the buffered text out, so the file is complete when the last row's connection
    // string points to it.
    file.close();

    QTest::addColumn<QString>("connectionString");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::newRow("bare DSN name") << Pg->OdbcPgDsn << Pg->User << Pg->Password;
    // Inside braces a closing brace is written twice, so the doubled one stands for a single
    // character and the last one ends the value. User and password are left empty because the
    // string brings both.
    QTest::newRow("braced password in the string")
        << QStringLiteral("DSN=%1;UID=qmsemi;PWD={pa;ss}}w}").arg(Pg->OdbcPgDsn) << QString() << QString();
    // The same login with the password passed to Open, unescaped. Whoever builds the final string
    // has to add the braces.
    QTest::newRow("password with ; given apart") << QStringLiteral("DSN=%1").arg(Pg->OdbcPgDsn) << QStringLiteral("qmsemi")
                                                 << QStringLiteral("pa;ss}w");
    QTest::newRow("saved connection file") << QStringLiteral("FILE NAME=") + dsnFile << Pg->User << Pg->Password;
}

void TstEngines::adoRouteReadsEveryStringForm()
{
    QFETCH(QString, connectionString);
    QFETCH(QString, user);
    QFETCH(QString, password);
    // Opened by itself and not set as a route, so PG1 and the tests using it are not affected.
    TADOConnection ado;
    ado.ConnectionString = connectionString;
    try {
        ado.Open(user, password);
    } catch (const Exception& e) {
        // Turns the exception into a failure of this row that shows the driver's message.
        QFAIL(qPrintable(e.Message()));
    }
    QVERIFY(ado.Connected());
}

// The models here are used without a view, so an application object without a GUI is enough and no
// display is needed.
QTEST_GUILESS_MAIN(TstEngines)
#include "tst_engines.moc"
