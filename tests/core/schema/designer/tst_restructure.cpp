/*
 * Runs table restructures on real engines and compares the tables before and after as text.
 * MakeFilled() builds a table with predictable rows, the test describes the new structure and
 * where its fields come from in a TRestructureRequest, and RestructureTable() does the work.
 * Fingerprint(), TableNames() and index summaries then show what became of rows, tables and
 * indexes. initTestCase() has to run first, because it registers the aliases by which the tests
 * name their databases. Without the PostgreSQL fixture the rows for that server and for ODBC fail,
 * while the local and SQLite ones still run.
 */
#include "core/schema/designer/TableRestructure.h"
#include "core/common/db/TableCreation.h"
#include "platform/data/AliasRegistry.h"
#include "platform/data/Database.h"
#include "platform/data/EngineDialect.h"
#include "platform/data/Field.h"
#include "platform/data/LocalTableFile.h"
#include "platform/data/SqlDialect.h"
#include "platform/data/Table.h"
#include "platform/base/Exception.h"
#include "support/DbTestKit.h"
#include "support/TestPg.h"
#include "support/TestProgramFolder.h"

#include <QDate>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

// Restructuring keeps every row, and a failure at any step leaves the original
// table and its rows as they were: on a local folder, a SQLite file and PostgreSQL.
class TstRestructure : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void restructureKeepsRows_data();
    void restructureKeepsRows();
    void failureLeavesOriginalIntact_data();
    void failureLeavesOriginalIntact();
    void renameKeepsTheOldTable_data();
    void renameKeepsTheOldTable();
    void olderLocalKeyIndexBecomesTheKey();
    void narrowingIsRefusedWithTheValue_data();
    void narrowingIsRefusedWithTheValue();
    void indexesSurviveARestructure_data();
    void indexesSurviveARestructure();
    void enginesOwnIndexIsMadeAgain();

private:
    void Exec(const QString& db, const QString& table, const QString& sql);
    void Databases();
    void MakeFilled(const QString& db, const QString& table, int rows);
    QString Fingerprint(const QString& db, const QString& table);
    QStringList TableNames(const QString& db);
    TTestProgramFolder Folder;
    // Holds the local table folder and both SQLite files, so those tables disappear together with
    // the test object and need no dropping.
    QTemporaryDir Dir;
    TDatabase* Pg = nullptr;
    TDatabase* Odbc = nullptr;
    // Set once the PostgreSQL connection is open. It answers for ODBC as well, because that alias
    // is registered in the same branch; without the fixture Pg and Odbc stay null.
    bool HavePg = false;
    // Number of the last table made by narrowingIsRefusedWithTheValue().
    int Narrowed = 0;
};

namespace {
// Several failure cases depend on this size. It must exceed 5000 for the cancel in mid-copy, reach
// 98 for QTY to repeat, and reach 100 for a name of five characters.
constexpr int Rows = 10000;

// ID, NAME, QTY, PRICE, DAY with a primary key on ID and an index on NAME.
QString OriginalSpec(bool local, const QString& table)
{
    // A definition has seven parts separated by bars: field names, type numbers, sizes, required
    // flags, index names, index fields and index kinds. Kind 0 is the primary key, 1 unique, 2
    // plain and 3 descending. Here NAME has type 1 and size 20, and the second index is a plain
    // one on NAME. Index names carry the table name outside the local folder because SQLite and
    // PostgreSQL want them unique across the database or schema, while a local table has a file to
    // itself.
    return QStringLiteral("ID,NAME,QTY,PRICE,DAY|3,1,3,6,9|,20,,,|1,0,0,0,0|%1,%2|ID,NAME|0,2")
        .arg(local ? QStringLiteral(" ") : table + QStringLiteral("_PK"), local ? QStringLiteral("IXNAME") : table + QStringLiteral("_IXNAME"));
}
}

void TstRestructure::initTestCase()
{
    QVERIFY(Folder.IsValid());
    TAliasRegistry reg;
    // olderLocalKeyIndexBecomesTheKey() also writes a table file straight into this folder, so its
    // name and the alias path must agree.
    QDir(Dir.path()).mkdir(QStringLiteral("local"));
    reg.AddStandardAlias(QStringLiteral("RLOCAL"), Dir.filePath(QStringLiteral("local")));
    TConnectionParams p;
    p.Driver = QStringLiteral("SQLITE");
    p.Set(QStringLiteral("Path"), Dir.filePath(QStringLiteral("one.sqlite")));
    reg.Add(QStringLiteral("RSQLITE"), p);
    // A fixture that is not running is no error at this point; the tests that need it report the
    // failure themselves.
    if (const auto pg = TTestPg::Read()) {
        reg.Add(QStringLiteral("RPG"), pg->AliasParams());
        Pg = new TDatabase(this);
        Pg->SetDatabaseName(QStringLiteral("RPG"));
        Pg->Params << QStringLiteral("user name=") + pg->User << QStringLiteral("Password=") + pg->Password;
        Pg->Open();
        HavePg = true;
        // A SQLite file of its own behind ODBC (the fixture registers the driver).
        p = TConnectionParams();
        p.Driver = QStringLiteral("ODBC");
        p.Set(QStringLiteral("ConnectionString"), QStringLiteral("Driver={SQLite3};Database=%1").arg(Dir.filePath(QStringLiteral("odbc.sqlite"))));
        reg.Add(QStringLiteral("RODBC"), p);
        Odbc = new TDatabase(this);
        Odbc->SetDatabaseName(QStringLiteral("RODBC"));
        Odbc->Params << QStringLiteral("user name=user") << QStringLiteral("Password=any");
        Odbc->Open();
    }
}

void TstRestructure::cleanupTestCase()
{
    // Only the server outlives the run. TableNames() narrows the list to this program's tables,
    // which keeps the drops away from those of other programs on the same database.
    if (!HavePg)
        return;
    for (const QString& t : TableNames(QStringLiteral("RPG")))
        QSqlQuery(Pg->Db()).exec(QStringLiteral("DROP TABLE \"%1\"").arg(t));
}

void TstRestructure::Databases()
{
    // Shared by the data functions that need just a database. ODBC is not among the rows, so a
    // test that wants it adds its own.
    QTest::addColumn<QString>("db");
    QTest::newRow("local folder") << QStringLiteral("RLOCAL");
    QTest::newRow("sqlite file") << QStringLiteral("RSQLITE");
    QTest::newRow("postgresql") << QStringLiteral("RPG");
}

// Rows i = 1..n: ID i, NAME "名字i", QTY i % 97, PRICE i / 4, DAY 2020-01-01 + i % 365.
void TstRestructure::MakeFilled(const QString& db, const QString& table, int rows)
{
    TTable t;
    t.SetDatabaseName(db);
    t.SetTableName(table);
    CreateTableFromSpec(&t, OriginalSpec(t.IsLocal(), table), true);
    t.Close();
    TCustomConnection* conn = t.ResolveConnection();
    const bool local = conn->Engine() == TEngineKind::Standard;
    // A local table lives in a file of its own, which is opened here on a separate connection and
    // closed again at the end. For the other engines the statements run on the connection the
    // program already holds.
    QSqlDatabase sql = local ? OpenSqliteFile(LocalTableFile::PathOf(conn->LocalFolder(), table), false, QStringLiteral("表文件")) : conn->Db();
    {
        // One transaction for all rows; with a commit for each insert, 10000 rows would be very
        // slow on a SQLite file.
        QVERIFY(sql.transaction());
        // The query lives in an inner block so that it is gone before CloseSqlite() closes the
        // connection under it.
        QSqlQuery q(sql);
        QVERIFY(q.prepare(QStringLiteral("INSERT INTO %1 (ID,NAME,QTY,PRICE,DAY) VALUES (?,?,?,?,?)").arg(table)));
        for (int i = 1; i <= rows; ++i) {
            q.addBindValue(i);
            q.addBindValue(QStringLiteral("名字%1").arg(i));
            // QTY repeats after 97 rows: rows 1 and 98 both hold 1. The unique index case in
            // failureLeavesOriginalIntact() needs these duplicates.
            q.addBindValue(i % 97);
            // Dividing by 4.0 keeps the fraction, so row 1 gets 0.25 where an integer division
            // would give 0. Quarters are exact in binary, so no rounding enters.
            q.addBindValue(i / 4.0);
            const QDate day = QDate(2020, 1, 1).addDays(i % 365);
            // The dialect turns the date into the form its engine stores, which lets one INSERT
            // serve all engines.
            q.addBindValue(conn->Dialect().BindValue(day));
            QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
        }
        QVERIFY(sql.commit());
    }
    if (local)
        CloseSqlite(sql);
}

// Every row of the table as text, in ID order, read back through the engine's own
// client: the sqlite3 shell on the file, or the server's connection.
QString TstRestructure::Fingerprint(const QString& db, const QString& table)
{
    TTable t;
    t.SetDatabaseName(db);
    t.SetTableName(table);
    t.UpdateDefs();
    // The field names become the first line of the result, so a renamed, moved or dropped field
    // changes the fingerprint even if the values stay the same.
    QStringList cols;
    for (const TFieldDef& f : t.FieldDefs())
        cols << f.Name;
    TCustomConnection* conn = t.ResolveConnection();
    const QString sql = QStringLiteral("SELECT %1 FROM %2 ORDER BY ID").arg(cols.join(u','), table);
    // ODBC takes this branch too, as its table is in a SQLite file. The shell is a separate
    // process and sees only what has been committed, so unfinished work on the program's
    // connection does not count. The sqlite3 program must be on the path.
    if (conn->Engine() != TEngineKind::Postgres) {
        const QString file = conn->Engine() == TEngineKind::Standard ? LocalTableFile::PathOf(conn->LocalFolder(), table)
                             : Dir.filePath(db == u"RODBC" ? QStringLiteral("odbc.sqlite") : QStringLiteral("one.sqlite"));
        QProcess p;
        p.start(QStringLiteral("sqlite3"), {QStringLiteral("-readonly"), file, sql});
        p.waitForFinished(60000);
        return cols.join(u',') + u'\n' + QString::fromUtf8(p.readAllStandardOutput());
    }
    QSqlQuery q(conn->Db());
    q.setForwardOnly(true);
    // The error text takes the place of the rows, so a failed read shows up in the caller's
    // comparison.
    if (!q.exec(sql))
        return q.lastError().text();
    QString out = cols.join(u',') + u'\n';
    while (q.next()) {
        // Fields are joined with a bar and a null becomes an empty text, which matches the default
        // output of the sqlite3 shell. Expected lines can therefore be the same for every engine.
        QStringList row;
        for (int c = 0; c < cols.size(); ++c)
            row << q.value(c).toString();
        out += row.join(u'|') + u'\n';
    }
    return out;
}

QStringList TstRestructure::TableNames(const QString& db)
{
    // Other test programs share the PostgreSQL database (and name their temporary
    // tables the same way): there only this program's own tables count.
    TDatabase* d = Session().OpenDatabase(db);
    // A new test that makes a table on PostgreSQL needs its name or prefix in this pattern;
    // otherwise the table is neither compared nor dropped by cleanupTestCase(). The single dot
    // lets all names through on the other databases.
    const QString mine = db == u"RPG" ? QStringLiteral("^(t1$|f_|o_|r_old$|r_new$|n_|x_)") : QStringLiteral(".");
    QStringList names = d->TableNames().filter(QRegularExpression(mine, QRegularExpression::CaseInsensitiveOption));
    // Callers compare whole lists, so the order must not depend on how an engine returns its
    // tables.
    names.sort(Qt::CaseInsensitive);
    return names;
}

void TstRestructure::restructureKeepsRows_data()
{
    Databases();
    // The key goes into CREATE TABLE there too: SQLite adds none to a table.
    QTest::newRow("odbc to a sqlite file") << QStringLiteral("RODBC");
}

void TstRestructure::restructureKeepsRows()
{
    QFETCH(QString, db);
    if ((db == u"RPG" || db == u"RODBC") && !HavePg)
        QFAIL("the PostgreSQL fixture (with the ODBC drivers) is not running");
    const QString table = QStringLiteral("t1");
    MakeFilled(db, table, Rows);
    TTable t;
    t.SetDatabaseName(db);
    t.SetTableName(table);
    const bool local = t.IsLocal();

    // Reorder (DAY moves up to second place), retype QTY from integer to string, drop
    // PRICE, add NOTE, and add an index on QTY.
    TRestructureRequest r;
    r.DatabaseName = db;
    r.SourceTable = table;
    r.TargetTable = table;
    r.Parts = QStringLiteral("ID,DAY,NAME,QTY,NOTE|3,9,1,1,1|,,20,10,30|1,0,0,0,0|%1,%2,%3|ID,NAME,QTY|0,2,2")
                  .arg(local ? QStringLiteral(" ") : QStringLiteral("T1_PK"), local ? QStringLiteral("IXNAME") : QStringLiteral("T1_IXNAME"),
                       local ? QStringLiteral("IXQTY") : QStringLiteral("T1_IXQTY"))
                  .split(u'|');
    // One entry for each new field, giving the position of its source field counted from 1, or 0
    // for a field that is new. DAY comes from position 5, NOTE has no source, and PRICE is dropped
    // because 4 does not occur.
    r.Origins = {1, 5, 2, 3, 0};
    qint64 lastProgress = 0;
    // The callback receives the number of rows copied so far; its last call must report the full
    // count.
    r.Progress = [&](qint64 copied) { lastProgress = copied; };
    RestructureTable(r);
    QCOMPARE(lastProgress, qint64(Rows));

    t.UpdateDefs();
    QStringList defs;
    // PostgreSQL folds unquoted names to lower case, so names are raised to upper case to give one
    // expected list for all engines. The number is the field type, and QTY has changed from 3 to
    // 1.
    for (const TFieldDef& f : t.FieldDefs())
        defs << QStringLiteral("%1:%2").arg(f.Name.toUpper()).arg(int(f.DataType));
    QCOMPARE(defs, (QStringList{"ID:3", "DAY:9", "NAME:1", "QTY:1", "NOTE:1"}));
    if (local || db == u"RSQLITE") {
        QVERIFY(t.IndexDefs().Find(local ? QStringLiteral("IXQTY") : QStringLiteral("T1_IXQTY")));
        QVERIFY(t.IndexDefs().Primary());
    }

    t.Open();
    QCOMPARE(t.RecordCount(), Rows);
    // The dataset has done its part with the record count; it is closed before the rows are read
    // again from outside it.
    t.Close();
    const QString print = Fingerprint(db, table);
    const QStringList lines = print.split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), Rows + 1);
    for (int i : {1, 2, 97, 5000, Rows}) {
        // For i = 97 the day is 2020-04-07 and QTY is 97 % 97 = 0, which gives
        // 97|2020-04-07|名字97|0| with nothing after the last bar, because NOTE is new and empty.
        const QDate day = QDate(2020, 1, 1).addDays(i % 365);
        QCOMPARE(lines.at(i), QStringLiteral("%1|%3|名字%1|%2|").arg(i).arg(i % 97).arg(day.toString(Qt::ISODate)));
    }
    QCOMPARE(TableNames(db).filter(QRegularExpression(QStringLiteral("^QM"), QRegularExpression::CaseInsensitiveOption)), QStringList());
}

void TstRestructure::failureLeavesOriginalIntact_data()
{
    QTest::addColumn<QString>("db");
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("message");
    // Five failures on three databases give fifteen rows. The second word selects the new
    // definition or the callback in the test, and the message is a text the exception has to
    // contain.
    for (const char* db : {"RLOCAL", "RSQLITE", "RPG"}) {
        const QString d = QString::fromLatin1(db);
        QTest::newRow(qPrintable(d + QStringLiteral(" cancel mid-copy"))) << d << QStringLiteral("cancel") << QStringLiteral("用户取消");
        QTest::newRow(qPrintable(d + QStringLiteral(" value does not convert"))) << d << QStringLiteral("retype") << QStringLiteral("NAME");
        // The engine words this failure in its own way, so no particular text is asked for, only
        // that an Exception arrives.
        QTest::newRow(qPrintable(d + QStringLiteral(" unique index over duplicates"))) << d << QStringLiteral("unique") << QString();
        QTest::newRow(qPrintable(d + QStringLiteral(" text longer than its new size"))) << d << QStringLiteral("shrink")
            << QStringLiteral("字段 [NAME] 的值 [名字100] 超过了字段的长度 4.");
        QTest::newRow(qPrintable(d + QStringLiteral(" overwrite another table, cancelled"))) << d << QStringLiteral("overwrite") << QStringLiteral("用户取消");
    }
}

void TstRestructure::failureLeavesOriginalIntact()
{
    QFETCH(QString, db);
    QFETCH(QString, failure);
    QFETCH(QString, message);
    if (db == u"RPG" && !HavePg)
        QFAIL("the PostgreSQL fixture is not running");
    const QString table = QStringLiteral("f_") + failure;
    // In the overwrite case this table is the target. In the other cases it merely stands by, and
    // must come through unchanged as well.
    const QString other = QStringLiteral("o_") + failure;
    MakeFilled(db, table, Rows);
    MakeFilled(db, other, 50);
    // Rows of both tables and the list of tables are recorded before the attempt; the checks at
    // the end compare against these three.
    const QString before = Fingerprint(db, table);
    const QString otherBefore = Fingerprint(db, other);
    const QStringList tablesBefore = TableNames(db);
    TTable t;
    t.SetDatabaseName(db);
    // The table name has to be set before IsLocal() is asked, and t keeps it for the open at the
    // end.
    const bool local = [&] { t.SetTableName(table); return t.IsLocal(); }();

    TRestructureRequest r;
    r.DatabaseName = db;
    r.SourceTable = table;
    r.TargetTable = failure == u"overwrite" ? other : table;
    QString spec = QStringLiteral("ID,NAME,QTY|3,1,3|,20,|1,0,0|%1|ID|0").arg(local ? QStringLiteral(" ") : QStringLiteral("K_PK_") + failure);
    // Type 3 asks for NAME as an integer, and a text such as 名字1 has no number to become.
    if (failure == u"retype")
        spec = QStringLiteral("ID,NAME,QTY|3,3,3|,,|1,0,0|%1|ID|0").arg(local ? QStringLiteral(" ") : QStringLiteral("K_PK_R"));
    // The second index is unique over QTY, which holds 1 in rows 1 and 98, so the index cannot be
    // made.
    if (failure == u"unique")
        spec = QStringLiteral("ID,NAME,QTY|3,1,3|,20,|1,0,0|%1,UQ_%2|ID,QTY|0,1").arg(local ? QStringLiteral(" ") : QStringLiteral("K_PK_U"), table);
    if (failure == u"shrink")  // "名字100" is the first name of five characters
        spec = QStringLiteral("ID,NAME,QTY|3,1,3|,4,|1,0,0|%1|ID|0").arg(local ? QStringLiteral(" ") : QStringLiteral("K_PK_S"));
    r.Parts = spec.split(u'|');
    r.Origins = {1, 2, 3};
    // A cancel is an exception thrown out of the progress callback. 5000 must be among the
    // reported counts; otherwise the restructure would run to its end and the test would fail for
    // not having failed.
    if (failure == u"cancel" || failure == u"overwrite")
        r.Progress = [](qint64 copied) {
            if (copied == 5000)
                throw Exception(QStringLiteral("用户取消了操作."));
        };
    try {
        RestructureTable(r);
        QFAIL("the restructure did not fail");
    } catch (const Exception& e) {
        // Compared without case, since an engine may report a field name in lower case.
        QVERIFY2(e.Message().contains(message, Qt::CaseInsensitive), qPrintable(e.Message()));
    }
    QCOMPARE(Fingerprint(db, table), before);
    QCOMPARE(Fingerprint(db, other), otherBefore);
    // An unchanged list means that the failed attempt neither lost a table nor left a half-made
    // one behind.
    QCOMPARE(TableNames(db), tablesBefore);
    t.Open();
    QCOMPARE(t.RecordCount(), Rows);
}

void TstRestructure::renameKeepsTheOldTable_data()
{
    Databases();
}

void TstRestructure::renameKeepsTheOldTable()
{
    QFETCH(QString, db);
    if (db == u"RPG" && !HavePg)
        QFAIL("the PostgreSQL fixture is not running");
    MakeFilled(db, QStringLiteral("r_old"), 300);
    const QString before = Fingerprint(db, QStringLiteral("r_old"));
    TRestructureRequest r;
    r.DatabaseName = db;
    r.SourceTable = QStringLiteral("r_old");
    // A target that differs from the source makes a second table and leaves the first in place.
    r.TargetTable = QStringLiteral("r_new");
    // The last three parts are empty: the new table gets no key and no index, just two of the five
    // fields.
    r.Parts = QStringLiteral("ID,NAME|3,1|,20|1,0|||").split(u'|');
    r.Origins = {1, 2};
    RestructureTable(r);
    QCOMPARE(Fingerprint(db, QStringLiteral("r_old")), before);
    const QStringList lines = Fingerprint(db, QStringLiteral("r_new")).split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 301);
    QCOMPARE(lines.at(300), QStringLiteral("300|名字300"));
}

// A local file made while named primary indexes were kept as unique indexes gets
// the key, under the index's name, when it is restructured.
void TstRestructure::olderLocalKeyIndexBecomesTheKey()
{
    // The file is made by hand because the case needs a unique index standing where the key should
    // be. File and table must both be called OLDKEY for the local folder to find the table.
    const QString path = Dir.filePath(QStringLiteral("local/OLDKEY.db"));
    {
        QSqlDatabase file = OpenSqliteFile(path, true, QStringLiteral("表文件"));
        QSqlQuery q(file);
        // The declared types come from the program's own dialect, so that the fields are read back
        // as an integer and a string of 20.
        QVERIFY(q.exec(QStringLiteral("CREATE TABLE OLDKEY (ID %1 NOT NULL, NAME %2)")
                           .arg(SqlDialect::SqliteDeclType(ftInteger, 0), SqlDialect::SqliteDeclType(ftString, 20))));
        QVERIFY(q.exec(QStringLiteral("CREATE UNIQUE INDEX OLDKEY_PK ON OLDKEY (ID)")));
        QVERIFY(q.exec(QStringLiteral("INSERT INTO OLDKEY VALUES (1, 'a'), (2, 'b')")));
        // The query still refers to the connection; assigning an empty one lets go of it before
        // the file is closed.
        q = QSqlQuery();
        CloseSqlite(file);
    }
    TTable t;
    t.SetDatabaseName(QStringLiteral("RLOCAL"));
    t.SetTableName(QStringLiteral("OLDKEY"));
    TRestructureRequest r;
    r.DatabaseName = QStringLiteral("RLOCAL");
    r.SourceTable = r.TargetTable = QStringLiteral("OLDKEY");
    r.Parts = BuildTableSpec(&t, nullptr, QString(), QString()).split(u'|');
    // The index kind is already 0, the primary key, although the file holds only a unique index.
    // The restructure receives this definition unchanged and makes it true in the file.
    QCOMPARE(r.Parts.join(u'|'), QStringLiteral("ID,NAME|3,1|,20|1,0|OLDKEY_PK|ID|0"));
    r.Origins = {1, 2};
    RestructureTable(r);
    QCOMPARE(Fingerprint(QStringLiteral("RLOCAL"), QStringLiteral("OLDKEY")), QStringLiteral("ID,NAME\n1|a\n2|b\n"));
    QProcess p;
    // Lists the key columns together with the indexes made by a CREATE INDEX statement. ID alone
    // means that the key is now in the table itself and the old unique index is gone. An index
    // SQLite makes for a key has no statement text and is not counted.
    p.start(QStringLiteral("sqlite3"), {QStringLiteral("-readonly"), path,
                                        QStringLiteral("SELECT name FROM pragma_table_info('OLDKEY') WHERE pk > 0 "
                                                       "UNION ALL SELECT name FROM sqlite_master WHERE sql LIKE 'CREATE%INDEX%'")});
    p.waitForFinished(60000);
    QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()), QStringLiteral("ID\n"));
    t.UpdateDefs();
    // No index of this name is left in the file, yet the key must still be known by it.
    QCOMPARE(t.IndexDefs().Primary()->Name, QStringLiteral("OLDKEY_PK"));
}

// A statement on the table's own engine, outside the program's datasets.
void TstRestructure::Exec(const QString& db, const QString& table, const QString& sql)
{
    TTable t;
    t.SetDatabaseName(db);
    t.SetTableName(table);
    TCustomConnection* conn = t.ResolveConnection();
    const bool local = conn->Engine() == TEngineKind::Standard;
    // As in MakeFilled(), a local table needs a connection to its own file, which lasts for this
    // one statement.
    QSqlDatabase target = local ? OpenSqliteFile(LocalTableFile::PathOf(conn->LocalFolder(), table), false, QStringLiteral("表文件")) : conn->Db();
    {
        QSqlQuery q(target);
        QVERIFY2(q.exec(sql), qPrintable(q.lastError().text()));
    }
    if (local)
        CloseSqlite(target);
}

void TstRestructure::narrowingIsRefusedWithTheValue_data()
{
    QTest::addColumn<QString>("db");
    QTest::addColumn<QString>("narrowed");  // the new definition's parts 1 to 4
    QTest::addColumn<QString>("bad");       // the statement that puts a value in the way
    // Texts that must all occur in the message. An empty list marks a row where the narrowing has
    // to succeed.
    QTest::addColumn<QStringList>("named");
    for (const char* db : {"RLOCAL", "RSQLITE", "RPG"}) {
        const QString d = QString::fromLatin1(db);
        // The eight letters in row 17 are the only obstacle: the other names, up to 名字50, have at
        // most four characters and fit in 5.
        QTest::newRow(qPrintable(d + QStringLiteral(" string 20 to 5"))) << d << QStringLiteral("ID,NAME,QTY|3,1,3|,5,|1,0,0")
            << QStringLiteral("UPDATE %1 SET NAME = 'abcdefgh' WHERE ID = 17") << QStringList{"[abcdefgh]", "ID=17", "[NAME]", "5"};
        // A short integer ends at 32767. With 50 rows the other quantities go no higher than 50,
        // so only row 23 stands in the way.
        QTest::newRow(qPrintable(d + QStringLiteral(" integer to short integer"))) << d << QStringLiteral("ID,NAME,QTY|3,1,2|,20,|1,0,0")
            << QStringLiteral("UPDATE %1 SET QTY = 70000 WHERE ID = 23") << QStringList{"[70000]", "ID=23", "[QTY]", "短整数"};
        // -32769 is one below the smallest short integer, -32768, so this tests the lower bound
        // exactly.
        QTest::newRow(qPrintable(d + QStringLiteral(" negative past short integer"))) << d << QStringLiteral("ID,NAME,QTY|3,1,2|,20,|1,0,0")
            << QStringLiteral("UPDATE %1 SET QTY = -32769 WHERE ID = 2") << QStringList{"[-32769]", "ID=2"};
    }
    // Characters count, not bytes: five Chinese characters fit a string of 5.
    QTest::newRow("RSQLITE chinese text fits by characters") << QStringLiteral("RSQLITE") << QStringLiteral("ID,NAME,QTY|3,1,3|,5,|1,0,0")
        << QStringLiteral("UPDATE %1 SET NAME = '数据库表格' WHERE ID = 3") << QStringList();
}

// A field narrowed below a value it holds: refused before anything changes, naming
// the value, its row and the field; the same on every engine.
void TstRestructure::narrowingIsRefusedWithTheValue()
{
    QFETCH(QString, db);
    QFETCH(QString, narrowed);
    QFETCH(QString, bad);
    QFETCH(QStringList, named);
    if (db == u"RPG" && !HavePg)
        QFAIL("the PostgreSQL fixture is not running");
    // The rows of one database share it, so a running number gives each its own table: n_1, n_2
    // and so on.
    const QString table = QStringLiteral("n_%1").arg(++Narrowed);
    MakeFilled(db, table, 50);
    Exec(db, table, bad.arg(table));
    const QString before = Fingerprint(db, table);
    const QStringList tablesBefore = TableNames(db);
    TRestructureRequest r;
    r.DatabaseName = db;
    r.SourceTable = r.TargetTable = table;
    // Completes the definition with a key on ID, for instance n_1_PK. The outer QString turns the
    // concatenation into a real string, so that split() can be called even where + only builds an
    // expression.
    r.Parts = QString(narrowed + QStringLiteral("|%1_PK|ID|0").arg(table)).split(u'|');
    r.Origins = {1, 2, 3};
    if (named.isEmpty()) {
        RestructureTable(r);
        // Row 3 has QTY 3 % 97 = 3, so this line shows that the whole text came through.
        QVERIFY(Fingerprint(db, table).contains(QStringLiteral("3|数据库表格|3")));
        return;
    }
    try {
        RestructureTable(r);
        QFAIL("the narrowing was not refused");
    } catch (const Exception& e) {
        for (const QString& part : named)
            QVERIFY2(e.Message().contains(part, Qt::CaseInsensitive), qPrintable(e.Message()));
    }
    QCOMPARE(Fingerprint(db, table), before);
    QCOMPARE(TableNames(db), tablesBefore);
}

void TstRestructure::indexesSurviveARestructure_data()
{
    Databases();
}

// A unique index and a descending one over two fields come back after a field is
// added; the engine holds them (a second row of a unique value is refused).
void TstRestructure::indexesSurviveARestructure()
{
    QFETCH(QString, db);
    if (db == u"RPG" && !HavePg)
        QFAIL("the PostgreSQL fixture is not running");
    const QString table = QStringLiteral("x_kept");
    TTable t;
    t.SetDatabaseName(db);
    t.SetTableName(table);
    const bool local = t.IsLocal();
    // Commas separate the indexes, so the fields within one index are joined with a semicolon:
    // CITY;QTY belongs to X_DESC, whose kind 3 makes it descending.
    const QString spec = QStringLiteral("ID,NAME,CITY,QTY|3,1,1,3|,20,20,|1,0,0,0|%1,X_UNAME,X_DESC|ID,NAME,CITY;QTY|0,1,3")
                             .arg(local ? QStringLiteral(" ") : QStringLiteral("X_PK"));
    CreateTableFromSpec(&t, spec, true);
    t.Close();
    const QString expected = QStringLiteral("KEY ID\nX_DESC CITY;QTY desc\nX_UNAME NAME unique");
    QCOMPARE(IndexSummary(db, table), expected);
    // This row supplies the value a that the unique index has to defend after the restructure.
    Exec(db, table, QStringLiteral("INSERT INTO %1 (ID, NAME, CITY, QTY) VALUES (1, 'a', 'b', 2)").arg(table));

    TRestructureRequest r;
    r.DatabaseName = db;
    r.SourceTable = r.TargetTable = table;
    // The definition is read back from the existing table instead of reusing spec, so an index
    // lost in the reading would also be lost in the result.
    r.Parts = BuildTableSpec(&t, nullptr, QString(), QString()).split(u'|');
    t.Close();
    // A new field needs an entry in each of the first four parts and a 0 in Origins; the index
    // parts stay as they are.
    r.Parts[0] += QStringLiteral(",NOTE");
    r.Parts[1] += QStringLiteral(",1");
    r.Parts[2] += QStringLiteral(",30");
    r.Parts[3] += QStringLiteral(",0");
    r.Origins = {1, 2, 3, 4, 0};
    RestructureTable(r);
    QCOMPARE(IndexSummary(db, table), expected);
    // ID 2 is still free, so only the repeated NAME can cause the refusal.
    QVERIFY(NewRowIsRefused(db, table, 2, QStringLiteral("a")));
    t.Open();
    QCOMPARE(t.RecordCount(), 1);
    t.Close();
    t.DeleteTable();
}

// An index the fields do not describe (an expression, a condition) is made again
// from the server's text, also on the table under a new name; where the new
// structure cannot hold it the restructure is refused and nothing changes.
void TstRestructure::enginesOwnIndexIsMadeAgain()
{
    if (!HavePg)
        QFAIL("the PostgreSQL fixture is not running");
    MakeFilled(QStringLiteral("RPG"), QStringLiteral("x_own"), 20);
    Exec(QStringLiteral("RPG"), QStringLiteral("x_own"), QStringLiteral("CREATE INDEX x_own_lower ON x_own (lower(name))"));
    // Both indexes go beyond a list of fields: x_own_lower covers an expression, and x_own_part
    // covers only rows meeting a condition.
    Exec(QStringLiteral("RPG"), QStringLiteral("x_own"), QStringLiteral("CREATE UNIQUE INDEX x_own_part ON x_own (qty) WHERE qty > 90"));
    TTable t;
    t.SetDatabaseName(QStringLiteral("RPG"));
    t.SetTableName(QStringLiteral("x_own"));
    t.UpdateDefs();
    TRestructureRequest r;
    r.DatabaseName = QStringLiteral("RPG");
    r.SourceTable = r.TargetTable = QStringLiteral("x_own");
    r.Parts = BuildTableSpec(&t, nullptr, QString(), QString()).split(u'|');
    t.Close();
    // The definition names just the key and the plain index. The other two have no place in it and
    // would be lost if they were not passed in KeptIndexes.
    QCOMPARE(r.Parts.at(4), QStringLiteral("x_own_pk,x_own_ixname"));
    // The definitions loaded by UpdateDefs() are still there after the close. The flag marks the
    // index with a condition as well as the one over an expression, hence two.
    for (const TIndexDef& ix : t.IndexDefs())
        if (ix.Options & ixExpression)
            r.KeptIndexes << ix;
    QCOMPARE(r.KeptIndexes.size(), 2);
    r.Origins = {1, 2, 3, 4, 5};
    const QString before = IndexSummary(QStringLiteral("RPG"), QStringLiteral("x_own"));
    RestructureTable(r);
    QCOMPARE(IndexSummary(QStringLiteral("RPG"), QStringLiteral("x_own")), before);

    // Under a new name, renamed as a copy's indexes are.
    r.TargetTable = QStringLiteral("x_own2");
    // x_own keeps its indexes, and PostgreSQL allows an index name once in a schema, so the copy
    // needs other names for its key, its plain index and the kept ones.
    r.Parts[4] = QStringLiteral("x_own2_pk,x_own2_ixname");
    for (TIndexDef& ix : r.KeptIndexes)
        ix.Name.replace(QStringLiteral("x_own"), QStringLiteral("x_own2"));
    RestructureTable(r);
    // replace() changes the string it is called on; the temporary copy keeps before intact for the
    // comparisons that follow.
    QCOMPARE(IndexSummary(QStringLiteral("RPG"), QStringLiteral("x_own2")), QString(before).replace(QStringLiteral("X_OWN"), QStringLiteral("X_OWN2")));
    QCOMPARE(IndexSummary(QStringLiteral("RPG"), QStringLiteral("x_own")), before);

    // NAME dropped: the expression over it cannot be made; the table stays as it was.
    const QString rows = Fingerprint(QStringLiteral("RPG"), QStringLiteral("x_own"));
    r.TargetTable = QStringLiteral("x_own");
    // ID and QTY come from positions 1 and 3. The condition on QTY could still be met, but
    // x_own_lower has lost its field.
    r.Parts = QStringLiteral("ID,QTY|3,3|,|1,0|x_own_pk|ID|0").split(u'|');
    r.Origins = {1, 3};
    // Undoes the renaming for the copy, since the target is x_own again and the message must name
    // x_own_lower.
    for (TIndexDef& ix : r.KeptIndexes)
        ix.Name.replace(QStringLiteral("x_own2"), QStringLiteral("x_own"));
    try {
        RestructureTable(r);
        QFAIL("an index over a dropped field was made");
    } catch (const Exception& e) {
        QVERIFY2(e.Message().contains(QStringLiteral("索引 [x_own_lower] 不能在新的表结构上重建")), qPrintable(e.Message()));
    }
    QCOMPARE(Fingerprint(QStringLiteral("RPG"), QStringLiteral("x_own")), rows);
    // The indexes too must be untouched, including x_own_part, which the new structure could have
    // held.
    QCOMPARE(IndexSummary(QStringLiteral("RPG"), QStringLiteral("x_own")), before);
}

// Nothing here needs a display, so the tests run on a core application without a GUI.
QTEST_GUILESS_MAIN(TstRestructure)
#include "tst_restructure.moc"
