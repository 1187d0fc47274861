/*
 * Runs SQL and table components against .db table files in one temporary folder, reached through
 * the alias LOCAL or through the folder path itself. initTestCase registers the alias and fills
 * three linked tables that later tests read, so it has to come first; MakeTable and Query both
 * address their data through that alias. The folder is shared for the whole run, which is why
 * tests that change data make tables under names of their own. Two further tests work on the alias
 * registry: reading, adding, changing and deleting entries, and reading them in one thread while
 * another writes. The last one checks that deleting a database object closes the data sets opened
 * through it.
 */
#include "platform/data/AliasRegistry.h"
#include "platform/data/Database.h"
#include "platform/data/Field.h"
#include "platform/data/LocalTableFile.h"
#include "platform/data/Params.h"
#include "platform/data/Query.h"
#include "platform/data/Table.h"
#include "platform/base/Exception.h"
#include "support/TestProgramFolder.h"

#include <QDir>
#include <atomic>
#include <thread>
#include <QTemporaryDir>
#include <QTest>

// SQL on a folder of table files, through an alias and through the folder path.
class TstLocalSql : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void joinOverThreeTableFiles_data();
    void joinOverThreeTableFiles();
    void elevenFilesExceedTheLimit();
    void createAndDropTableMakeAndDeleteFiles();
    void statementWithoutResultGivesRowsAffected();
    void parametersByNameAndPosition_data();
    void parametersByNameAndPosition();
    void liveQueryWritesBack();
    void aliasesAreReadAddedChangedAndDeleted();
    void aliasIsNeverSeenHalfWritten();
    void closingTheDatabaseClosesItsDataSets();

private:
    TTestProgramFolder Folder;
    QTemporaryDir Dir;
    void MakeTable(const QString& name, const QList<QVariantList>& rows);
    TQuery* Query(const QString& sql);
};

// Creates a table with a required integer primary key and a 20-character text field, then appends
// the rows through the table component. value() yields an invalid QVariant for a missing column,
// so a row shorter than two entries does not read out of range.
void TstLocalSql::MakeTable(const QString& name, const QList<QVariantList>& rows)
{
    TTable t;
    t.SetDatabaseName(QStringLiteral("LOCAL"));
    t.SetTableName(name);
    t.FieldDefs().Add(QStringLiteral("ID"), ftInteger, 0, true);
    t.FieldDefs().Add(QStringLiteral("名称"), ftString, 20);
    t.IndexDefs().Add(QString(), QStringLiteral("ID"), ixPrimary);
    t.CreateTable();
    t.Open();
    for (const QVariantList& r : rows) {
        t.Append();
        t.Fields(0)->SetValue(r.value(0));
        t.Fields(1)->SetValue(r.value(1));
        t.Post();
    }
}

// Only prepares the query; the caller runs it with Open or ExecSQL. The test object owns the
// result, so callers need not delete it, though they may do so earlier.
TQuery* TstLocalSql::Query(const QString& sql)
{
    auto* q = new TQuery(this);
    q->SetDatabaseName(QStringLiteral("LOCAL"));
    q->SetSQL(sql);
    return q;
}

void TstLocalSql::initTestCase()
{
    QVERIFY(Folder.IsValid());
    // Registered through a temporary registry object: the entry has to outlive it, since the
    // queries and the other registry objects look LOCAL up later.
    TAliasRegistry().AddStandardAlias(QStringLiteral("LOCAL"), Dir.path());
    // The three tables are linked through text: 名称 in ORDERS holds a customer ID and 名称 in items
    // holds an order ID. So 甲 (1) leads to order 10 and item 100, 乙 (2) leads to order 12 and item
    // 101, and order 11 has no item and drops out of the joins.
    MakeTable(QStringLiteral("客户"), {{1, QStringLiteral("甲")}, {2, QStringLiteral("乙")}});
    MakeTable(QStringLiteral("ORDERS"), {{10, QStringLiteral("1")}, {11, QStringLiteral("2")}, {12, QStringLiteral("2")}});
    MakeTable(QStringLiteral("items"), {{100, QStringLiteral("10")}, {101, QStringLiteral("12")}});
}

void TstLocalSql::joinOverThreeTableFiles_data()
{
    QTest::addColumn<QString>("sql");
    QTest::newRow("identifiers") << "SELECT c.名称, o.ID, i.ID FROM 客户 c, ORDERS o, items i WHERE o.名称 = CAST(c.ID AS TEXT) AND i.名称 = CAST(o.ID AS TEXT) ORDER BY i.ID";
    // The same join with the tables given as file names: in single quotes, in double quotes and
    // bare, with letter case that differs from the names used at creation.
    QTest::newRow("file names") << "SELECT c.名称, o.ID, i.ID FROM '客户.db' c JOIN \"orders.DB\" o ON o.名称 = CAST(c.ID AS TEXT) JOIN Items.db i ON i.名称 = CAST(o.ID AS TEXT) ORDER BY i.ID";
}

void TstLocalSql::joinOverThreeTableFiles()
{
    QFETCH(QString, sql);
    TQuery* q = Query(sql);
    q->Open();
    QStringList rows;
    for (; !q->Eof(); q->Next())
        rows << QStringLiteral("%1/%2/%3").arg(q->Fields(0)->AsString(), q->Fields(1)->AsString(), q->Fields(2)->AsString());
    QCOMPARE(rows, (QStringList{QStringLiteral("甲/10/100"), QStringLiteral("乙/12/101")}));
    // Result columns keep the field types of the tables they come from, even through a join.
    QCOMPARE(q->Fields(0)->DataType(), ftString);
    QCOMPARE(q->Fields(1)->DataType(), ftInteger);
    QVERIFY(!q->CanModify());
}

// The limit holds for one statement: ten table files are accepted, eleven are refused with a
// message giving both numbers. Queries that are already open do not count towards it.
void TstLocalSql::elevenFilesExceedTheLimit()
{
    QStringList names;
    for (int i = 0; i < 11; ++i) {
        names << QStringLiteral("T%1").arg(i);
        // One row in each table keeps the cross joins small: ten tables give 1 x 1 x ... = 1 row,
        // which is the count expected below.
        MakeTable(names.last(), {{i, QString()}});
    }
    QTemporaryDir before;
    const QStringList filesBefore = QDir(Dir.path()).entryList({QStringLiteral("*.db")}, QDir::Files);
    TQuery* ten = Query(QStringLiteral("SELECT COUNT(*) FROM ") + names.mid(0, 10).join(u','));
    ten->Open();
    QCOMPARE(ten->Fields(0)->AsInteger(), 1);
    ten->Close();
    TQuery* eleven = Query(QStringLiteral("SELECT COUNT(*) FROM ") + names.join(u','));
    try {
        eleven->Open();
        QFAIL("eleven files were attached");
    } catch (const Exception& e) {
        QVERIFY2(e.Message().contains(QStringLiteral("10")) && e.Message().contains(QStringLiteral("11")), qPrintable(e.Message()));
    }
    // The refused statement must not have added or removed a table file.
    QCOMPARE(QDir(Dir.path()).entryList({QStringLiteral("*.db")}, QDir::Files), filesBefore);
    // Files held by open queries do not keep other statements from running.
    QList<TQuery*> open;
    for (int i = 0; i < 11; ++i) {
        open << Query(QStringLiteral("SELECT * FROM ") + names[i]);
        open.last()->Open();
    }
    // Joins T1 to T10, ten files that are each held by an open query at this moment. The last open
    // query must still stand on its row afterwards, T10 with ID 10.
    TQuery* again = Query(QStringLiteral("SELECT COUNT(*) FROM ") + names.mid(1, 10).join(u','));
    again->Open();
    QCOMPARE(again->Fields(0)->AsInteger(), 1);
    QCOMPARE(open.last()->Fields(0)->AsInteger(), 10);
    // Deleting a QObject child also takes it off its parent's list, so the test object does not
    // delete these queries a second time.
    qDeleteAll(open);
}

void TstLocalSql::createAndDropTableMakeAndDeleteFiles()
{
    TQuery* q = Query(QStringLiteral("CREATE TABLE 新表 (编号 INTEGER NOT NULL, 名称 VARCHAR(30), 金额 NUMERIC(12,2), 日期 DATE, PRIMARY KEY (编号))"));
    q->ExecSQL();
    QVERIFY(LocalTableFile::Exists(Dir.path(), QStringLiteral("新表")));
    TTable t;
    t.SetDatabaseName(Dir.path());  // a folder path works as a database too
    t.SetTableName(QStringLiteral("新表.DB"));
    t.UpdateDefs();
    TFieldDefs expected;
    expected.Add(QStringLiteral("编号"), ftInteger, 0, true);
    expected.Add(QStringLiteral("名称"), ftString, 30, false);
    // NUMERIC(12,2) reads back as a BCD field whose size is the number of decimals, 2; the 12 does
    // not show in the definition. VARCHAR(30) keeps its length as size, and NOT NULL becomes the
    // required flag.
    expected.Add(QStringLiteral("金额"), ftBCD, 2, false);
    expected.Add(QStringLiteral("日期"), ftDate, 0, false);
    QCOMPARE(t.FieldDefs(), expected);
    Query(QStringLiteral("INSERT INTO 新表 VALUES (1, 'x', 12.5, '2024-01-02')"))->ExecSQL();
    // Dropping by quoted file name must hit the table that was created under its bare name.
    Query(QStringLiteral("DROP TABLE \"新表.db\""))->ExecSQL();
    QVERIFY(!LocalTableFile::Exists(Dir.path(), QStringLiteral("新表")));
    try {
        Query(QStringLiteral("DROP TABLE 新表"))->ExecSQL();
        QFAIL("dropped a missing table");
    } catch (const Exception& e) {
        QVERIFY(e.Message().contains(QStringLiteral("新表")));
    }
}

// Open on a statement without rows still executes it, then throws ENoResultSet carrying the
// affected count. IDs 2 and 3 match, so both the exception and the query report 2, and the query
// stays closed.
void TstLocalSql::statementWithoutResultGivesRowsAffected()
{
    MakeTable(QStringLiteral("U"), {{1, QStringLiteral("a")}, {2, QStringLiteral("b")}, {3, QStringLiteral("c")}});
    TQuery* q = Query(QStringLiteral("UPDATE U SET 名称 = 'z' WHERE ID >= 2"));
    try {
        q->Open();
        QFAIL("an update opened as a result set");
    } catch (const ENoResultSet& e) {
        QCOMPARE(e.RowsAffected, 2);
    }
    QVERIFY(!q->Active());
    QCOMPARE(q->RowsAffected(), 2);
    // The update changed texts but removed no rows, so the delete still reaches three.
    QCOMPARE(Query(QStringLiteral("DELETE FROM U"))->ExecSQL(), 3);
}

void TstLocalSql::parametersByNameAndPosition_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("names");
    // A name used twice gives one parameter, dots and Chinese letters belong to the name, and the
    // text behind -- is not searched for parameters.
    QTest::newRow("chinese dotted") << "SELECT ID FROM 客户 WHERE 名称 = :dialog.名称.begin1 OR ID = :dialog.名称.begin1 -- :notaparam"
                                    << QStringList{QStringLiteral("dialog.名称.begin1")};
    // Only :1 counts here: :2 stands inside a string literal and :3 inside a block comment.
    QTest::newRow("positional") << "SELECT ID FROM 客户 WHERE 名称 = :1 AND ':2' <> '' /* :3 */" << QStringList{QStringLiteral("1")};
    QTest::newRow("question mark") << "SELECT ID FROM 客户 WHERE 名称 = ?" << QStringList{QString()};
}

void TstLocalSql::parametersByNameAndPosition()
{
    QFETCH(QString, sql);
    QFETCH(QStringList, names);
    TQuery* q = Query(sql);
    QStringList got;
    for (const TParam& p : q->Params())
        got << p.Name;
    QCOMPARE(got, names);
    // Params are filled from the SQL text before the query is opened. One assignment serves each
    // place the name occurs; 乙 matches the text of customer 2 and no ID, hence one row.
    q->Params()[0].Value = QStringLiteral("乙");
    q->Open();
    QCOMPARE(q->RecordCount(), 1);
    QCOMPARE(q->Fields(0)->AsInteger(), 2);
}

void TstLocalSql::liveQueryWritesBack()
{
    MakeTable(QStringLiteral("L"), {{1, QStringLiteral("a")}, {2, QStringLiteral("b")}});
    TQuery* q = Query(QStringLiteral("SELECT * FROM l WHERE ID > 0 ORDER BY ID DESC"));
    // Asks for a result that can be edited; the edits, the append and the delete below must reach
    // the table file.
    q->RequestLive = true;
    q->Open();
    QVERIFY(q->CanModify());
    QCOMPARE(q->Fields(0)->AsInteger(), 2);
    q->Edit();
    q->FieldByName(QStringLiteral("名称"))->SetAsString(QStringLiteral("乙"));
    q->Post();
    q->Append();
    q->Fields(0)->SetAsInteger(3);
    q->Post();
    // The posted row 3 takes its place in the descending order, giving 3, 2, 1, so two steps from
    // the first row reach ID 1.
    q->First();
    q->Next();
    q->Next();
    QCOMPARE(q->Fields(0)->AsInteger(), 1);
    q->Delete();
    q->Close();
    TTable t;
    t.SetDatabaseName(QStringLiteral("local"));
    t.SetTableName(QStringLiteral("L"));
    t.Open();
    QStringList rows;
    for (; !t.Eof(); t.Next())
        rows << t.Fields(0)->AsString() + t.Fields(1)->AsString();
    // Read through a separate table object after the query has closed: 2 has its new text, 3 was
    // added without one, and 1 is gone.
    QCOMPARE(rows, (QStringList{QStringLiteral("2乙"), QStringLiteral("3")}));
}

// A reader (another process reads the same file the same way) never finds an alias
// with some of its keys: each is written with one write of the file.
void TstLocalSql::aliasIsNeverSeenHalfWritten()
{
    // An ini file of its own keeps these forty aliases out of the registry the other tests use.
    const QString file = Dir.filePath(QStringLiteral("Engine-half.ini"));
    std::atomic<bool> stop{false};
    std::atomic<int> seen{0}, half{0};
    // Builds a new registry object on each round, so it does not share the writer's object, only
    // the file. The counters and the stop flag are atomic because both threads touch them.
    std::thread reader([&] {
        while (!stop) {
            for (const TAliasInfo& a : TAliasRegistry(file).Aliases()) {
                ++seen;
                if (a.Params.Driver.isEmpty() || a.Params.Value(QStringLiteral("Path")).isEmpty()
                    || a.Params.Value(QStringLiteral("Database")).isEmpty())
                    ++half;
            }
        }
    });
    TAliasRegistry reg(file);
    // Each alias is written twice, by Add and then by Modify, so the reader can run into both a
    // new entry and a changed one.
    for (int i = 0; i < 40; ++i) {
        TConnectionParams p;
        p.Driver = QStringLiteral("SQLITE");
        p.Set(QStringLiteral("Path"), QStringLiteral("/data/%1.db").arg(i));
        p.Set(QStringLiteral("Database"), QStringLiteral("db%1").arg(i));
        reg.Add(QStringLiteral("A%1").arg(i), p);
        p.Set(QStringLiteral("Path"), QStringLiteral("/moved/%1.db").arg(i));
        reg.Modify(QStringLiteral("A%1").arg(i), p);
    }
    // The flag has to be set before join, or the reader would loop on and join would not return.
    stop = true;
    reader.join();
    // Without at least one alias seen by the reader, a count of zero halves would prove nothing.
    QVERIFY(seen > 0);
    QCOMPARE(half.load(), 0);
    QCOMPARE(reg.Find(QStringLiteral("a39"))->Params.Value(QStringLiteral("Path")), QStringLiteral("/moved/39.db"));
}

void TstLocalSql::aliasesAreReadAddedChangedAndDeleted()
{
    TAliasRegistry reg;
    QVERIFY(reg.Exists(QStringLiteral("local")));
    QCOMPARE(reg.DriverName(QStringLiteral("Local")), QStringLiteral("STANDARD"));
    QVERIFY(!reg.IsSQLBased(QStringLiteral("LOCAL")));
    TConnectionParams p;
    p.Driver = QStringLiteral("sqlite");
    // The key is set as "path" and read back below as "Path": parameter names ignore case, as
    // alias names do.
    p.Set(QStringLiteral("path"), Dir.filePath(QStringLiteral("one.sqlite")));
    reg.Add(QStringLiteral("ONEFILE"), p);
    QVERIFY(reg.IsSQLBased(QStringLiteral("onefile")));
    QCOMPARE(reg.Find(QStringLiteral("ONEFILE"))->Params.Value(QStringLiteral("Path")), Dir.filePath(QStringLiteral("one.sqlite")));
    p.Driver = QStringLiteral("POSTGRESQL");
    reg.Modify(QStringLiteral("onefile"), p);
    // A second registry object must see the new driver, so Modify has to store the change and not
    // just hold it in reg.
    QCOMPARE(TAliasRegistry().DriverName(QStringLiteral("ONEFILE")), QStringLiteral("POSTGRESQL"));
    p.Driver = QStringLiteral("DBASE");
    try {
        reg.Add(QStringLiteral("OTHER"), p);
        QFAIL("an unknown driver was accepted");
    } catch (const Exception& e) {
        QVERIFY(e.Message().contains(QStringLiteral("DBASE")));
    }
    QVERIFY(!reg.Exists(QStringLiteral("OTHER")));
    reg.Delete(QStringLiteral("ONEFILE"));
    // Holds only while no other test leaves an alias behind in the default registry.
    QCOMPARE(reg.AliasNames(), QStringList{QStringLiteral("LOCAL")});
    QVERIFY(Session().DatabaseNames().contains(QStringLiteral("LOCAL")));
    try {
        reg.Delete(QStringLiteral("ONEFILE"));
        QFAIL("deleted a missing alias");
    } catch (const Exception& e) {
        QVERIFY(e.Message().contains(QStringLiteral("ONEFILE")));
    }
}

void TstLocalSql::closingTheDatabaseClosesItsDataSets()
{
    // LOCAL2 is no alias: the database object itself supplies driver and path. The query and the
    // table find it by name, ignoring case, so it must be open and alive before they are opened.
    auto* db = new TDatabase;
    db->SetDatabaseName(QStringLiteral("LOCAL2"));
    db->SetDriverName(QStringLiteral("STANDARD"));
    db->DriverParams().Set(QStringLiteral("Path"), Dir.path());
    db->Open();
    TQuery q;
    q.SetDatabaseName(QStringLiteral("local2"));
    q.SetSQL(QStringLiteral("SELECT * FROM 客户"));
    q.Open();
    TTable t;
    t.SetDatabaseName(QStringLiteral("LOCAL2"));
    t.SetTableName(QStringLiteral("客户"));
    t.Open();
    // Deleting the object has to close both data sets and take the name out of the session.
    delete db;
    QVERIFY(!q.Active());
    QVERIFY(!t.Active());
    QCOMPARE(Session().FindDatabase(QStringLiteral("LOCAL2")), nullptr);
}

QTEST_GUILESS_MAIN(TstLocalSql)
#include "tst_localsql.moc"
