#include "support/DbTestKit.h"
#include "core/common/constants/SharedConstants.h"
#include "core/common/db/ConnectDatabase.h"
#include "core/common/db/TableCreation.h"
#include "platform/data/Field.h"
#include "platform/data/LocalTableFile.h"
#include "platform/data/Query.h"
#include "platform/data/SqlDialect.h"
#include "platform/data/Table.h"
#include "platform/base/Exception.h"
#include "support/ScriptedAnswers.h"
#include <QTest>

// Primary indexes, named or not, become the table's primary key on every engine,
// read back as option 0 and carried over by a copy, into a local folder too; a local
// file made while a named primary index was kept as a unique index reads as before.
class TstPrimaryKeys : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void primaryIndexBecomesTheKey_data();
    void primaryIndexBecomesTheKey();
    void systemTableCopiesIntoALocalFolder_data();
    void systemTableCopiesIntoALocalFolder();
    void olderLocalFileReadsItsUniqueIndexAsPrimary();

private:
    std::unique_ptr<TDbTestFolder> Folder;
    std::unique_ptr<TScriptedAnswers> Answers;
    std::unique_ptr<TPgScratchDatabase> Scratch;
};

namespace {

// The index names and options of a table specification text.
QStringList IndexPart(const QString& spec, int part)
{
    return spec.split(QLatin1Char('|')).value(part).split(QLatin1Char(','));
}

// The name the table's definition text gives its primary index ("-" when none is primary).
QString PrimaryName(const QString& spec)
{
    const qsizetype at = IndexPart(spec, 6).indexOf(QStringLiteral("0"));
    return at < 0 ? QStringLiteral("-") : IndexPart(spec, 4).value(at);
}

void Insert(const QString& alias, const QString& table, int id, const QString& name)
{
    TQuery q;
    q.SetDatabaseName(alias);
    q.SetSQL(QStringLiteral("insert into %1 (ID, NAME) values (%2, '%3')").arg(table).arg(id).arg(name));
    q.ExecSQL();
}

}

void TstPrimaryKeys::init()
{
    Folder = std::make_unique<TDbTestFolder>();
    Answers = std::make_unique<TScriptedAnswers>();
    AddStandardAlias(QStringLiteral("LOC"), Folder->MakeFolder(QStringLiteral("loc")));
    AddSqliteAlias(QStringLiteral("SRV"), Folder->MakeFolder(QStringLiteral("srv")) + QStringLiteral("/srv.sqlite"));
    QM_REQUIRE_PG(pg);
    Scratch = std::make_unique<TPgScratchDatabase>(pg);
    AddPgAlias(QStringLiteral("PG"), pg, Scratch->Name);
    AddOdbcSqliteAlias(QStringLiteral("ODBCLITE"), Folder->MakeFolder(QStringLiteral("odbc")) + QStringLiteral("/lite.sqlite"));
    AddDatabaseMapping(QStringLiteral("ODBCLITE"), QStringLiteral("文件库"), QStringLiteral("user"), QStringLiteral("any"));
    AddDatabaseMapping(QStringLiteral("PG"), QStringLiteral("服务器"), pg.User, pg.Password);
}

void TstPrimaryKeys::cleanup()
{
    QVERIFY(Answers->Asked.isEmpty());
    Answers.reset();
    CloseAllDatabases();
    Scratch.reset();
    Folder.reset();
}

void TstPrimaryKeys::primaryIndexBecomesTheKey_data()
{
    QTest::addColumn<QString>("alias");
    QTest::addColumn<QString>("primary");      // the name in the definition text
    QTest::addColumn<QString>("readBack");     // the primary index's name read back
    QTest::newRow("local folder, named") << "LOC" << "KEYS_PK" << "KEYS_PK";
    QTest::newRow("local folder, unnamed") << "LOC" << " " << " ";
    QTest::newRow("sqlite file, named") << "SRV" << "KEYS_PK" << "KEYS_PK";
    QTest::newRow("sqlite file, unnamed") << "SRV" << " " << " ";
    // The server folds unquoted names, and names an unnamed key itself.
    QTest::newRow("postgresql, named") << "PG" << "KEYS_PK" << "keys_pk";
    QTest::newRow("postgresql, unnamed") << "PG" << " " << "keys_pkey";
    // A SQLite file behind ODBC takes its key in CREATE TABLE, as a SQLite file does,
    // and its indexes read from SQLite's own catalog, the key's name with them.
    QTest::newRow("odbc to a sqlite file, named") << "ODBCLITE" << "KEYS_PK" << "KEYS_PK";
    QTest::newRow("odbc to a sqlite file, unnamed") << "ODBCLITE" << " " << " ";
}

void TstPrimaryKeys::primaryIndexBecomesTheKey()
{
    QFETCH(QString, alias);
    QFETCH(QString, primary);
    QFETCH(QString, readBack);
    QVERIFY(ConnectDatabase(alias));
    TTable keys;
    keys.SetDatabaseName(alias);
    keys.SetTableName(QStringLiteral("KEYS"));
    CreateTableFromSpec(&keys, QStringLiteral("ID,NAME,NOTE|3,1,1|,20,30|1,1,0|%1,KEYS_IX|ID,NAME|0,2").arg(primary), true);
    keys.Close();

    const QString spec = BuildTableSpec(&keys, nullptr, QString(), QString());
    QCOMPARE(PrimaryName(spec), readBack);
    QCOMPARE(IndexPart(spec, 5).first().toUpper(), QStringLiteral("ID"));

    // The engine itself holds the key.
    Insert(alias, QStringLiteral("KEYS"), 1, QStringLiteral("一"));
    QVERIFY_THROWS_EXCEPTION(Exception, Insert(alias, QStringLiteral("KEYS"), 1, QStringLiteral("二")));

    // A copy on the same engine and one into a local folder keep a primary key.
    TTable copy;
    copy.SetDatabaseName(alias);
    copy.SetTableName(QStringLiteral("KEYS2"));
    CreateTableFromSpec(&copy, BuildTableSpec(&keys, &copy, QStringLiteral("KEYS"), QStringLiteral("KEYS2")), true);
    QVERIFY(copy.IndexDefs().Primary());
    copy.Close();
    TTable local;
    local.SetDatabaseName(QStringLiteral("LOC"));
    local.SetTableName(QStringLiteral("KEYS3.DB"));
    const QString localSpec = BuildTableSpec(&keys, &local, QStringLiteral("KEYS"), QStringLiteral("KEYS3"));
    QVERIFY(localSpec != SParadoxNeedsPrimaryKey);
    CreateTableFromSpec(&local, localSpec, true);
    QVERIFY(local.IndexDefs().Primary());
    QCOMPARE(local.IndexDefs().Primary()->Fields.toUpper(), QStringLiteral("ID"));
}

void TstPrimaryKeys::systemTableCopiesIntoALocalFolder_data()
{
    QTest::addColumn<QString>("alias");
    QTest::newRow("sqlite file") << "SRV";
    QTest::newRow("postgresql") << "PG";
}

void TstPrimaryKeys::systemTableCopiesIntoALocalFolder()
{
    QFETCH(QString, alias);
    QVERIFY(ConnectDatabase(alias));
    QVERIFY(ConnectDatabase(QStringLiteral("LOC")));
    TTable source;
    source.SetDatabaseName(alias);
    source.SetTableName(STableTable);
    TTable target;
    target.SetDatabaseName(QStringLiteral("LOC"));
    target.SetTableName(QStringLiteral("TABLES.DB"));
    // Every index of the table goes along, PostgreSQL's as well.
    const QString spec = BuildTableSpec(&source, &target, STableTable, QStringLiteral("TABLES"));
    QCOMPARE(IndexPart(spec, 6), (QStringList{"0", "1", "2"}));
    CreateTableFromSpec(&target, spec, true);
    QCOMPARE(target.IndexDefs().Primary()->Fields.toUpper(), QStringLiteral("A1"));
}

void TstPrimaryKeys::olderLocalFileReadsItsUniqueIndexAsPrimary()
{
    // As files were made before: the named primary index a unique index, no key.
    const QString folder = Folder->MakeFolder(QStringLiteral("old"));
    AddStandardAlias(QStringLiteral("OLD"), folder);
    QVERIFY(ExecSqlite(folder + QStringLiteral("/PARTS.db"),
                       QStringLiteral("CREATE TABLE \"PARTS\" (\"NAME\" %1 NOT NULL, \"NO\" %2, \"NOTE\" %1)")
                           .arg(SqlDialect::SqliteDeclType(ftString, 20), SqlDialect::SqliteDeclType(ftInteger, 0))));
    QVERIFY(ExecSqlite(folder + QStringLiteral("/PARTS.db"), QStringLiteral("CREATE INDEX \"BYNO\" ON \"PARTS\" (\"NO\")")));
    QVERIFY(ExecSqlite(folder + QStringLiteral("/PARTS.db"), QStringLiteral("CREATE UNIQUE INDEX \"OTHER\" ON \"PARTS\" (\"NOTE\")")));
    QVERIFY(ExecSqlite(folder + QStringLiteral("/PARTS.db"), QStringLiteral("CREATE UNIQUE INDEX \"PARTS_PK\" ON \"PARTS\" (\"NAME\",\"NO\")")));
    QVERIFY(ExecSqlite(folder + QStringLiteral("/PARTS.db"), QStringLiteral("INSERT INTO PARTS VALUES ('b', 2, 'x'), ('a', 1, NULL)")));

    TTable parts;
    parts.SetDatabaseName(QStringLiteral("OLD"));
    parts.SetTableName(QStringLiteral("PARTS"));
    QCOMPARE(BuildTableSpec(&parts, nullptr, QString(), QString()),
             QStringLiteral("NAME,NO,NOTE|1,3,1|20,,20|1,0,0|BYNO,OTHER,PARTS_PK|NO,NOTE,NAME;NO|2,1,0"));
    // Rows read and are written back by the key, as before.
    QStringList rows;
    for (parts.First(); !parts.Eof(); parts.Next())
        rows << parts.Fields(0)->AsString() + parts.Fields(1)->AsString();
    QCOMPARE(rows, (QStringList{"b2", "a1"}));
    parts.First();
    parts.Edit();
    parts.Fields(2)->SetAsString(QStringLiteral("改"));
    parts.Post();
    parts.Close();
    TQuery check;
    check.SetDatabaseName(QStringLiteral("OLD"));
    check.SetSQL(QStringLiteral("select NOTE from PARTS where NAME = 'b'"));
    check.Open();
    QCOMPARE(check.Fields(0)->AsString(), QStringLiteral("改"));
}

QTEST_GUILESS_MAIN(TstPrimaryKeys)
#include "tst_primarykeys.moc"
