/*
 * Runs TSQLClientDataSet through edit, apply and cancel on four routes and compares two views: the
 * rows the dataset shows and the rows the table holds, read by a separate query. Each test makes a
 * fresh table with MakeTable, opens the dataset on it with Setup, changes rows and then calls
 * ApplyUpdates or CancelUpdates. initTestCase must have registered the aliases first. The
 * dbExpress connection is made when a data row first asks for it, and later rows share it. The
 * duplicate-key failures rest on the primary index that MakeTable puts on ID.
 */
#include "platform/data/AliasRegistry.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/Database.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Routes.h"
#include "platform/data/Table.h"
#include "platform/base/Exception.h"
#include "support/TestPg.h"
#include "support/TestProgramFolder.h"

#include <QTemporaryDir>
#include <QTest>

// Client datasets with cached updates on a SQLite file, local table files,
// PostgreSQL and the dbExpress route: pending changes, one apply that saves the good
// rows and keeps the failing ones pending, and cancelling.
class TstClientDataSet : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void applySavesGoodRowsAndKeepsFailuresPending_data();
    void applySavesGoodRowsAndKeepsFailuresPending();
    void tooManyFailuresWriteNothing_data();
    void tooManyFailuresWriteNothing();
    void cancelPutsRowsBackAsRead();

private:
    // A fresh table ID (key), NAME with the rows 1 一, 2 二, 3 三.
    void MakeTable(const QString& database, TCustomConnection* conn, const QString& name);
    // Reads the table itself, past the client dataset, as "ID:NAME" texts in key order. Pending
    // changes must not show here.
    QStringList Rows(const QString& database, TCustomConnection* conn, const QString& name);
    void Setup(TSQLClientDataSet& cds, const QString& database, TCustomConnection* conn, const QString& name,
               int packet);
    // Gives the shared dbExpress connection for "dbexpress" and null for other routes; callers
    // take null to mean that the database name alone is enough.
    TCustomConnection* Route(const QString& route);
    TTestProgramFolder Folder;
    QTemporaryDir Dir;
    std::optional<TTestPg> Pg;
    QList<TDatabase*> Databases;
    std::unique_ptr<TSQLConnection> Dbx;
};

void TstClientDataSet::initTestCase()
{
    QString why;
    Pg = TTestPg::Read(&why);
    // A failure in initTestCase keeps QtTest from running the test functions, so they can rely on
    // Pg having a value.
    if (!Pg)
        QFAIL(qPrintable(why));
    TAliasRegistry reg;
    TConnectionParams p;
    p.Driver = QStringLiteral("SQLITE");
    p.Set(QStringLiteral("Path"), Dir.filePath(QStringLiteral("one.sqlite")));
    reg.Add(QStringLiteral("SQLITE1"), p);
    reg.Add(QStringLiteral("PG1"), Pg->AliasParams());
    reg.AddStandardAlias(QStringLiteral("FILES"), Dir.path());
    // FILES is left out here: its datasets are opened by alias name without a database object from
    // this list.
    for (const QString& alias : {QStringLiteral("SQLITE1"), QStringLiteral("PG1")}) {
        Databases << Pg->OpenDatabase(alias, this);
    }
    Pg->WriteDbExpressConnection(Dir.filePath(QStringLiteral("dbxconnections.ini")), QStringLiteral("PGTEST"));
    // Route loads PGTEST later, so the file and the variable naming it must be in place before the
    // first dbExpress row.
    qputenv("QM_DBX_CONNECTIONS", Dir.filePath(QStringLiteral("dbxconnections.ini")).toUtf8());
}

void TstClientDataSet::cleanupTestCase()
{
    // The connections are closed here, before the member Dir is destroyed and removes its folder
    // with the SQLite file.
    Dbx.reset();
    qDeleteAll(Databases);
    Databases.clear();
}

TCustomConnection* TstClientDataSet::Route(const QString& route)
{
    if (route != u"dbexpress")
        return nullptr;
    if (!Dbx) {
        Dbx = std::make_unique<TSQLConnection>();
        Dbx->ConnectionName = QStringLiteral("PGTEST");
        Dbx->LoadParams();
        Dbx->Open(Pg->User, Pg->Password);
    }
    return Dbx.get();
}

void TstClientDataSet::MakeTable(const QString& database, TCustomConnection* conn, const QString& name)
{
    TTable t;
    t.SetDatabaseName(database);
    if (conn)
        t.SetConnection(conn);
    t.SetTableName(name);
    t.FieldDefs().Add(QStringLiteral("ID"), ftInteger, 0, true);
    t.FieldDefs().Add(QStringLiteral("NAME"), ftString, 20);
    // The primary index makes a second row with the same ID fail, which is how the tests provoke
    // an update error.
    t.IndexDefs().Add(QString(), QStringLiteral("ID"), ixPrimary);
    t.CreateTable();
    t.Open();
    for (const auto& [id, text] : {std::pair{1, u"一"}, std::pair{2, u"二"}, std::pair{3, u"三"}}) {
        t.Append();
        t.Fields(0)->SetAsInteger(id);
        t.Fields(1)->SetAsString(QString::fromUtf16(text));
        t.Post();
    }
}

QStringList TstClientDataSet::Rows(const QString& database, TCustomConnection* conn, const QString& name)
{
    TQuery q;
    q.SetDatabaseName(database);
    if (conn)
        q.SetConnection(conn);
    q.SetSQL(QStringLiteral("SELECT ID, NAME FROM %1 ORDER BY ID").arg(name));
    q.Open();
    QStringList rows;
    for (; !q.Eof(); q.Next())
        rows << q.Fields(0)->AsString() + u':' + q.Fields(1)->AsString();
    return rows;
}

void TstClientDataSet::Setup(TSQLClientDataSet& cds, const QString& database, TCustomConnection* conn,
                             const QString& name, int packet)
{
    cds.SetDatabaseName(database);
    if (conn)
        cds.SetConnection(conn);
    // Packets of 2 or 1 are smaller than the three rows, so those routes have to fetch more than
    // once to see the whole table.
    cds.SetPacketRecords(packet);
    // Local tables keep their natural order; elsewhere the statement gives it.
    if (database == u"FILES") {
        cds.SetCommandType(ctTable);
        cds.SetCommandText(name);
    } else {
        cds.SetCommandText(QStringLiteral("SELECT * FROM %1 ORDER BY ID").arg(name));
    }
    cds.Open();
}

namespace {
// Shared by both apply tests, so each runs on the same four routes.
void addEngines()
{
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("route");
    QTest::addColumn<int>("packet");
    QTest::newRow("sqlite") << "SQLITE1" << "" << -1;
    QTest::newRow("local files, packets of 2") << "FILES" << "" << 2;
    QTest::newRow("postgresql") << "PG1" << "" << -1;
    QTest::newRow("dbexpress route, packets of 1") << "PG1" << "dbexpress" << 1;
}

// Builds a table name from the data row's tag: "local files, packets of 2" is cut at the comma,
// uppercased and joined to give CDS_APPLY_LOCAL_FILES. The two rows on PG1 thus get different
// tables in the same database.
QString tableName(const char* prefix)
{
    return QString::fromLatin1(prefix) + QString::fromLatin1(QTest::currentDataTag()).section(u',', 0, 0).toUpper().replace(u' ', u'_');
}

// Fills and posts a row; the caller must have started it with Append or Insert.
void setRow(TDataSet& ds, int id, const QString& name)
{
    ds.Fields(0)->SetAsInteger(id);
    ds.Fields(1)->SetAsString(name);
    ds.Post();
}
}

void TstClientDataSet::applySavesGoodRowsAndKeepsFailuresPending_data()
{
    addEngines();
}

void TstClientDataSet::applySavesGoodRowsAndKeepsFailuresPending()
{
    QFETCH(QString, database);
    QFETCH(QString, route);
    QFETCH(int, packet);
    const QString name = tableName("CDS_APPLY_");
    TCustomConnection* conn = Route(route);
    MakeTable(database, conn, name);

    TSQLClientDataSet cds;
    Setup(cds, database, conn, name, packet);
    QVERIFY(cds.CanModify());
    QCOMPARE(cds.ChangeCount(), 0);
    cds.First();
    cds.Edit();
    cds.Fields(1)->SetAsString(QStringLiteral("改一"));
    cds.Post();
    // Two steps from row 1 lead to row 3, which is deleted. Row 2 stays untouched, so its key is
    // there for the duplicate.
    cds.Next();
    cds.Next();
    cds.Delete();
    cds.Append();
    setRow(cds, 2, QStringLiteral("重复"));  // the key of a saved row
    cds.Append();
    setRow(cds, 10, QStringLiteral("十"));   // after the failing row: still saved
    // One edit, one delete and two inserts are pending. The dataset shows 3 - 1 + 2 = 4 rows,
    // while the table still holds its first three.
    QCOMPARE(cds.ChangeCount(), 4);
    QCOMPARE(cds.RecordCount(), 4);
    QCOMPARE(Rows(database, conn, name), (QStringList{QStringLiteral("1:一"), QStringLiteral("2:二"), QStringLiteral("3:三")}));

    // With -1 no number of failures stops the apply. The result counts the failed rows, here the
    // second ID 2.
    QCOMPARE(cds.ApplyUpdates(-1), 1);
    QCOMPARE(cds.ChangeCount(), 1);
    QCOMPARE(Rows(database, conn, name), (QStringList{QStringLiteral("1:改一"), QStringLiteral("2:二"), QStringLiteral("10:十")}));
    // Searched by NAME because two rows have ID 2 at this point.
    QVERIFY(cds.Locate(QStringLiteral("NAME"), {QStringLiteral("重复")}));
    // The failed row is still an insert, so the next apply tries to insert it again.
    QCOMPARE(cds.UpdateStatus(), usInserted);
    QVERIFY(!cds.UpdateError().isEmpty());
    QCOMPARE(cds.FirstUpdateError(), cds.UpdateError());
    QVERIFY(cds.Locate(QStringLiteral("ID"), {10}));
    QCOMPARE(cds.UpdateStatus(), usUnmodified);

    // The failing row, mended, goes in with the next apply; the saved rows are not
    // written twice.
    QVERIFY(cds.Locate(QStringLiteral("NAME"), {QStringLiteral("重复")}));
    cds.Edit();
    cds.Fields(0)->SetAsInteger(11);
    cds.Post();
    // Editing a pending insert changes that insert and adds no second change.
    QCOMPARE(cds.ChangeCount(), 1);
    QCOMPARE(cds.ApplyUpdates(-1), 0);
    QCOMPARE(cds.ChangeCount(), 0);
    QVERIFY(cds.FirstUpdateError().isEmpty());
    QCOMPARE(Rows(database, conn, name), (QStringList{QStringLiteral("1:改一"), QStringLiteral("2:二"), QStringLiteral("10:十"), QStringLiteral("11:重复")}));
    // Rows saved by the apply can be changed again.
    QVERIFY(cds.Locate(QStringLiteral("ID"), {10}));
    cds.Delete();
    // The delete reaches the table, which shows that the dataset treats row 10 as a stored row and
    // no longer as an insert. Three of the four rows remain.
    QCOMPARE(cds.ApplyUpdates(0), 0);
    QCOMPARE(Rows(database, conn, name).size(), 3);
}

void TstClientDataSet::tooManyFailuresWriteNothing_data()
{
    addEngines();
}

void TstClientDataSet::tooManyFailuresWriteNothing()
{
    QFETCH(QString, database);
    QFETCH(QString, route);
    QFETCH(int, packet);
    const QString name = tableName("CDS_LIMIT_");
    TCustomConnection* conn = Route(route);
    MakeTable(database, conn, name);

    TSQLClientDataSet cds;
    Setup(cds, database, conn, name, packet);
    cds.Append();
    setRow(cds, 20, QStringLiteral("好"));
    cds.Append();
    // ID 3 is taken, so this insert fails. It comes between two changes that could succeed, the
    // insert of 20 and the delete of 1.
    setRow(cds, 3, QStringLiteral("重复"));
    cds.First();
    cds.Delete();
    QCOMPARE(cds.ChangeCount(), 3);
    // No failure is allowed, so the single one undoes the whole apply: the table keeps its rows
    // and all three changes stay pending.
    QCOMPARE(cds.ApplyUpdates(0), 1);
    QCOMPARE(cds.ChangeCount(), 3);
    QCOMPARE(Rows(database, conn, name), (QStringList{QStringLiteral("1:一"), QStringLiteral("2:二"), QStringLiteral("3:三")}));
    // With pending changes the rows are not read again over them.
    QVERIFY_THROWS_EXCEPTION(Exception, cds.Refresh());
    // The refused refresh left the pending rows in place: 3 + 2 - 1 = 4.
    QCOMPARE(cds.RecordCount(), 4);
}

void TstClientDataSet::cancelPutsRowsBackAsRead()
{
    const QString database = QStringLiteral("FILES");
    const QString name = QStringLiteral("CDS_CANCEL");
    MakeTable(database, nullptr, name);
    TSQLClientDataSet cds;
    Setup(cds, database, nullptr, name, 2);
    // Lists what the dataset shows, pending changes included. It leaves the cursor at the end, so
    // the steps after it position themselves again.
    auto shown = [&cds] {
        QStringList rows;
        for (cds.First(); !cds.Eof(); cds.Next())
            rows << cds.Fields(0)->AsString() + u':' + cds.Fields(1)->AsString();
        return rows;
    };
    // A row inserted before the second and saved keeps its place among the others.
    cds.SetRecNo(2);
    cds.Insert();
    setRow(cds, 5, QStringLiteral("五"));
    QCOMPARE(cds.ApplyUpdates(-1), 0);
    const QStringList saved{QStringLiteral("1:一"), QStringLiteral("5:五"), QStringLiteral("2:二"), QStringLiteral("3:三")};
    QCOMPARE(shown(), saved);

    cds.SetRecNo(2);
    cds.Delete();  // the saved insert
    // After the delete the cursor stands on the following row, 2 二, so that is the row edited.
    cds.Edit();
    cds.Fields(1)->SetAsString(QStringLiteral("改"));
    cds.Post();
    cds.Last();
    cds.Delete();
    cds.First();
    cds.Delete();
    cds.Append();
    setRow(cds, 9, QStringLiteral("九"));
    QCOMPARE(shown(), (QStringList{QStringLiteral("2:改"), QStringLiteral("9:九")}));
    // Three deletes (5, 3 and 1), one edit and one insert.
    QCOMPARE(cds.ChangeCount(), 5);
    cds.CancelUpdates();
    QCOMPARE(cds.ChangeCount(), 0);
    // Cancelling goes back to the state after the last apply, not to the first read: row 5
    // returns, and in the place where it was inserted.
    QCOMPARE(shown(), saved);
    // The table itself got the row at its end, where reading it again shows it.
    const QStringList stored{QStringLiteral("1:一"), QStringLiteral("2:二"), QStringLiteral("3:三"), QStringLiteral("5:五")};
    QCOMPARE(Rows(database, nullptr, name), stored);
    // Allowed now because nothing is pending. The rows take the table's order, with 5 at the end.
    cds.Refresh();
    QCOMPARE(shown(), stored);
}

QTEST_GUILESS_MAIN(TstClientDataSet)
#include "tst_clientdataset.moc"
