/*
 * Connects databases that have no system tables yet through ConnectDatabase, then checks what that
 * call left on disk or in the server. sqliteDump and pgDump read the catalogues over Qt
 * connections of their own and turn them into the same text lines, which the tests compare with
 * expectedColumns and expectedIndexes. The standard and sqlite engines share one dump, since both
 * keep their tables in SQLite files. The executable has a second role: started with --connect it
 * connects one alias and exits, and the concurrency test runs several such copies of itself.
 */
#include "support/DbTestKit.h"
#include "core/common/constants/SharedConstants.h"
#include "core/common/db/ConnectDatabase.h"
#include "platform/data/Database.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/SqlDialect.h"
#include "platform/data/Table.h"
#include "platform/base/Exception.h"
#include "support/ScriptedAnswers.h"
#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <QUuid>
#include <cstdio>

// The system tables every connected database gets, read back from the engines' own
// catalogues: columns with type, size and required flag, indexes with their fields
// and kind, and the one row of QM__DUAL; also when several programs connect to a
// new database at once.
class TstSystemTables : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test pairs a slot ending in _data with the test of the same name and runs it first, so
    // both must be renamed together or QFETCH finds no columns.
    void createdAsDefined_data();
    void createdAsDefined();
    void failedCreationIsRetriedAndReported();
    void corruptOptionReadsAsDefault();
    void programsConnectingAtOnceAllSucceed_data();
    void programsConnectingAtOnceAllSucceed();
};

namespace {

const QStringList systemTables{SFieldTable, STableTable, SOrganTable, SOrderTable, SDualTable};

// One line per column ("A1 1/50 req") and per index by name ("index QM__FDPK primary A1;A2").
QStringList sqliteDump(const QString& file, const QString& table)
{
    // The result holds the columns in table order, then the indexes sorted by name.
    QStringList out;
    // A unique connection name keeps this reader apart from the connections the program itself has
    // open. The inner block destroys the database and query objects before removeDatabase, which
    // Qt requires because a connection still in use can't be removed properly.
    const QString name = QUuid::createUuid().toString();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        db.open();
        QSqlQuery q(db);
        q.exec(QStringLiteral("PRAGMA table_info(\"%1\")").arg(table));
        while (q.next()) {
            // Starts at 0 for each column, so no size carries over from the one before.
            int size = 0;
            const TFieldType type = SqlDialect::FieldTypeOfDecl(q.value(2).toString(), &size);
            out << QStringLiteral("%1 %2/%3%4").arg(q.value(1).toString()).arg(int(type)).arg(size)
                       .arg(q.value(3).toInt() ? QStringLiteral(" req") : QString());
        }
        // A PRIMARY KEY of the table itself has an index without text: its name is
        // the key's constraint name in the table's text, its fields the index's.
        QSqlQuery t(db);
        t.exec(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = '%1'").arg(table));
        // Empty when the table has no named key; the index line then shows "-" in place of the
        // name.
        const QString keyName = t.next() ? QRegularExpression(QStringLiteral("CONSTRAINT \"([^\"]+)\" PRIMARY KEY")).match(t.value(0).toString()).captured(1) : QString();
        q.exec(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'index' AND tbl_name = '%1'").arg(table));
        QStringList indexes;
        while (q.next()) {
            QString sql = q.value(1).toString();
            const bool autoIndex = sql.isEmpty();
            if (autoIndex) {
                QStringList keys;
                // t runs this nested query because q is still stepping through the list of
                // indexes. The third column of index_info is the field name.
                t.exec(QStringLiteral("PRAGMA index_info(\"%1\")").arg(q.value(0).toString()));
                while (t.next())
                    keys << t.value(2).toString();
                // Puts the key fields into the bracketed form of a CREATE INDEX text, so the steps
                // below handle both kinds of index alike.
                sql = QStringLiteral("(") + keys.join(QLatin1Char(',')) + QLatin1Char(')');
            }
            // Keeps what follows the last opening bracket. For example, ("A1" COLLATE NOCASE,
            // "A16" COLLATE NOCASE) ends as the fields A1;A16 with the mark nocase.
            QString fields = sql.mid(sql.lastIndexOf(QLatin1Char('(')) + 1);
            fields.remove(QLatin1Char(')')).remove(QLatin1Char('"'));
            // Must be read before the next statement strips the collation from the text.
            const bool nocase = fields.contains(QLatin1String("NOCASE"));
            fields.remove(QRegularExpression(QStringLiteral("\\s*COLLATE NOCASE"))).replace(QLatin1Char(','), QLatin1Char(';'));
            QString kind = autoIndex ? QStringLiteral("primary") : sql.startsWith(QLatin1String("CREATE UNIQUE")) ? QStringLiteral("unique") : QStringLiteral("plain");
            indexes << QStringLiteral("index %1 %2 %3%4").arg(autoIndex ? (keyName.isEmpty() ? QStringLiteral("-") : keyName) : q.value(0).toString(), kind, fields.simplified().remove(QLatin1Char(' ')),
                                                         nocase ? QStringLiteral(" nocase") : QString());
        }
        // sqlite_master gives no order by name, while expectedIndexes lists its lines that way and
        // the comparison is by position.
        indexes.sort();
        out << indexes;
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return out;
}

// Gives the same line format as sqliteDump. PostgreSQL folds unquoted names to lower case, so the
// table name is lowered for the lookups and the names found are raised again for the result.
QStringList pgDump(const TTestPg& pg, const QString& database, const QString& table)
{
    QStringList out;
    const QString name = QUuid::createUuid().toString();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(pg.Host);
        db.setPort(pg.Port);
        db.setUserName(pg.User);
        db.setPassword(pg.Password);
        db.setDatabaseName(database);
        db.open();
        QSqlQuery q(db);
        q.exec(QStringLiteral("SELECT column_name, data_type, character_maximum_length, is_nullable FROM information_schema.columns "
                              "WHERE table_name = '%1' ORDER BY ordinal_position").arg(table.toLower()));
        // Maps the server's type names to the type numbers that sqliteDump prints, so one expected
        // list serves all engines. A type not in this table prints as -1 and fails the comparison.
        const QHash<QString, int> types{{"character varying", 1}, {"smallint", 2}, {"integer", 3},
                                        {"double precision", 6}, {"bytea", 15}, {"text", 16}};
        while (q.next()) {
            // The length is null for types without one and reads as 0, so a nullable smallint A5
            // gives "A5 2/0", and a required varchar(50) A1 gives "A1 1/50 req".
            out << QStringLiteral("%1 %2/%3%4").arg(q.value(0).toString().toUpper()).arg(types.value(q.value(1).toString(), -1))
                       .arg(q.value(2).toInt()).arg(q.value(3).toString() == QLatin1String("NO") ? QStringLiteral(" req") : QString());
        }
        q.exec(QStringLiteral("SELECT c.relname, x.indisprimary, x.indisunique, pg_get_indexdef(x.indexrelid) FROM pg_index x "
                              "JOIN pg_class c ON c.oid = x.indexrelid JOIN pg_class t ON t.oid = x.indrelid "
                              "WHERE t.relname = '%1' ORDER BY c.relname").arg(table.toLower()));
        while (q.next()) {
            QString fields = q.value(3).toString();
            // A definition ending in "USING btree (a1, a2)" is cut after its last bracket to
            // "a1,a2" and becomes "A1;A2" below.
            fields = fields.mid(fields.lastIndexOf(QLatin1Char('(')) + 1).remove(QLatin1Char(')')).remove(QLatin1Char(' '));
            // The primary flag is tested first because PostgreSQL marks a primary key's index as
            // unique too.
            out << QStringLiteral("index %1 %2 %3").arg(q.value(0).toString().toUpper(),
                                                        q.value(1).toBool() ? QStringLiteral("primary") : q.value(2).toBool() ? QStringLiteral("unique") : QStringLiteral("plain"),
                                                        fields.toUpper().replace(QLatin1Char(','), QLatin1Char(';')));
        }
        q.exec(QStringLiteral("SELECT count(*) FROM pg_class WHERE relname = '%1'").arg(table.toLower()));
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return out;
}

// Each line is name, type number, size and the required mark. There is no engine parameter: the
// columns must read the same everywhere. An unknown table gives an empty list.
QStringList expectedColumns(const QString& table)
{
    static const QHash<QString, QStringList> columns{
        {SDualTable, {"A1 3/0"}},
        {SFieldTable, {"A1 1/50 req", "A2 1/50 req", "A3 1/100 req", "A4 1/50", "A5 2/0", "A6 1/50", "A7 1/50", "A8 6/0",
                       "A9 6/0", "A10 2/0", "A11 2/0", "A12 1/255", "A13 3/0", "A14 1/255", "A15 2/0", "A16 3/0"}},
        {STableTable, {"A1 1/50 req", "A2 1/100 req", "A3 2/0", "A4 3/0"}},
        {SOrganTable, {"A1 1/255 req", "A2 15/0"}},
        {SOrderTable, {"A1 3/0 req", "A2 3/0 req", "A3 1/255 req", "A4 3/0", "A5 3/0", "A6 3/0", "A7 3/0", "A8 3/0", "A9 15/0"}},
    };
    return columns.value(table);
}

// The indexes as each engine keeps them: every engine has the named primary keys,
// and local files make option 2 case-insensitive.
QStringList expectedIndexes(const QString& table, const QString& engine)
{
    // Only the plain indexes take the nocase mark; primary and unique ones are expected without it
    // even in local files.
    const bool local = engine == QLatin1String("standard");
    const QString primary = QStringLiteral("primary");
    const QString nocase = local ? QStringLiteral(" nocase") : QString();
    // The lines stand in name order, as both dumps return them, and a new index must be inserted
    // at its sorted place.
    if (table == SFieldTable)
        return {"index QM__FDIX plain A1;A16" + nocase, "index QM__FDPK " + primary + " A1;A2", "index QM__FDUK unique A1;A3"};
    if (table == STableTable)
        return {"index QM__TBIX plain A4" + nocase, "index QM__TBPK " + primary + " A1", "index QM__TBUK unique A2"};
    if (table == SOrganTable)
        return {"index QM__OGPK " + primary + " A1"};
    if (table == SOrderTable)
        return {"index QM__ORINX plain A3" + nocase, "index QM__ORPK " + primary + " A1;A2"};
    // QM__DUAL has no index in any engine.
    return {};
}

}

// Makes six rows, each engine once with indexes and once without.
void TstSystemTables::createdAsDefined_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<bool>("withIndexes");
    for (const char* engine : {"standard", "sqlite", "postgresql"}) {
        QTest::addRow("%s", engine) << QString::fromLatin1(engine) << true;
        QTest::addRow("%s without indexes", engine) << QString::fromLatin1(engine) << false;
    }
}

void TstSystemTables::createdAsDefined()
{
    QFETCH(QString, engine);
    QFETCH(bool, withIndexes);
    QM_REQUIRE_PG(pg);
    TDbTestFolder folder;
    QVERIFY(folder.Folder.IsValid());
    // Has to be set before the first ConnectDatabase below, which is what creates the tables.
    if (!withIndexes)
        folder.SetOption(QStringLiteral("DB"), QStringLiteral("CreateIndex"), QStringLiteral("0"));
    TScriptedAnswers answers;
    // Filled only for PostgreSQL; it lives to the end of the test because dump reads the scratch
    // database by its name.
    std::unique_ptr<TPgScratchDatabase> scratch;
    const QString alias = QStringLiteral("SYS");
    const QString dataFolder = folder.MakeFolder(QStringLiteral("data"));
    if (engine == QLatin1String("standard")) {
        AddStandardAlias(alias, dataFolder);
    } else if (engine == QLatin1String("sqlite")) {
        AddSqliteAlias(alias, dataFolder + QStringLiteral("/sys.sqlite"));
    } else {
        scratch = std::make_unique<TPgScratchDatabase>(pg);
        AddPgAlias(alias, pg, scratch->Name);
        AddDatabaseMapping(alias, QStringLiteral("系统"), pg.User, pg.Password);
    }
    // A standard alias is a folder with one file per table, whereas a sqlite alias keeps all
    // tables in one file, hence the different paths.
    const auto dump = [&](const QString& table) {
        if (engine == QLatin1String("standard"))
            return sqliteDump(dataFolder + QLatin1Char('/') + table + QStringLiteral(".db"), table);
        if (engine == QLatin1String("sqlite"))
            return sqliteDump(dataFolder + QStringLiteral("/sys.sqlite"), table);
        return pgDump(pg, scratch->Name, table);
    };
    // Reads the row through the program's own query class instead of a separate Qt connection, so
    // it also shows that the alias can be used after connecting.
    const auto dualRows = [&]() {
        TDatabase* db = ConnectDatabase(alias);
        TQuery q;
        q.SetDatabaseName(alias);
        q.SetSQL(QStringLiteral("select A1 from QM__DUAL"));
        q.Open();
        QStringList rows;
        for (q.First(); !q.Eof(); q.Next())
            rows << q.Fields(0)->AsString();
        Q_UNUSED(db);
        return rows;
    };

    TDatabase* first = ConnectDatabase(alias);
    QVERIFY(first);
    QVERIFY(answers.Asked.isEmpty());
    // The alias is found whatever its case, and a repeated request returns the same object instead
    // of a second one.
    QCOMPARE(ConnectDatabase(alias.toLower()), first);
    QMap<QString, QStringList> before;
    for (const QString& table : systemTables) {
        const QStringList lines = dump(table);
        QStringList columns, indexes;
        // Splits the dump by its prefix; the column lines start with the field name, so they can't
        // be mistaken for indexes.
        for (const QString& l : lines)
            (l.startsWith(QLatin1String("index ")) ? indexes : columns) << l;
        QCOMPARE(columns, expectedColumns(table));
        // With the option at 0 no index line at all may appear, not even a primary key.
        QCOMPARE(indexes, withIndexes ? expectedIndexes(table, engine) : QStringList());
        before.insert(table, lines);
    }
    QCOMPARE(dualRows(), QStringList{QStringLiteral("1")});

    // A second connect of a fresh object changes nothing.
    CloseAllDatabases();
    QVERIFY(ConnectDatabase(alias));
    // Whole dumps are compared, so a changed column, a lost index or a newly added one would show.
    for (const QString& table : systemTables)
        QCOMPARE(dump(table), before.value(table));
    // Still one row: the second connection must not insert another.
    QCOMPARE(dualRows(), QStringList{QStringLiteral("1")});
}

void TstSystemTables::failedCreationIsRetriedAndReported()
{
    QM_REQUIRE_PG(pg);
    TDbTestFolder folder;
    TScriptedAnswers answers;
    TPgScratchDatabase scratch(pg);
    AddPgAlias(QStringLiteral("RETRY"), pg, scratch.Name);
    AddDatabaseMapping(QStringLiteral("RETRY"), QStringLiteral("重试"), pg.User, pg.Password);
    // An object holding the name of one of QM__TABLE's indexes makes its creation fail.
    QString why;
    // In PostgreSQL, indexes and tables share one set of names within a schema, so an index on an
    // unrelated table is enough to occupy the name. The lower-case spelling is the one an unquoted
    // QM__TBIX folds to.
    QVERIFY2(scratch.Exec(QStringLiteral("CREATE TABLE other (x int); CREATE INDEX qm__tbix ON other (x)"), &why), qPrintable(why));

    QVERIFY_THROWS_EXCEPTION(Exception, ConnectDatabase(QStringLiteral("RETRY")));
    // The database object stays registered in the session although connecting failed, which is why
    // the next request must not simply hand it out.
    TDatabase* registered = Session().FindDatabase(QStringLiteral("RETRY"));
    QVERIFY(registered);
    // Still failing: the next request reports it again instead of handing out a
    // database without its system tables.
    QVERIFY_THROWS_EXCEPTION(Exception, ConnectDatabase(QStringLiteral("RETRY")));
    // Dropping the table drops its index with it and so frees the name.
    QVERIFY(scratch.Exec(QStringLiteral("DROP TABLE other")));
    // The retry completes the object registered earlier instead of replacing it.
    QCOMPARE(ConnectDatabase(QStringLiteral("RETRY")), registered);
    // The failed table must now have its full set of indexes, including the one whose name was
    // taken.
    QCOMPARE(pgDump(pg, scratch.Name, STableTable).filter(QStringLiteral("index ")), expectedIndexes(STableTable, QStringLiteral("postgresql")));
    QVERIFY(!pgDump(pg, scratch.Name, SDualTable).isEmpty());
    QVERIFY(answers.Asked.isEmpty());
}

void TstSystemTables::corruptOptionReadsAsDefault()
{
    TDbTestFolder folder;
    // This value is not a number. The default is to create indexes, so the full list is expected
    // below, where a readable 0 would give none.
    folder.SetOption(QStringLiteral("DB"), QStringLiteral("CreateIndex"), QStringLiteral("ja\x01"));
    const QString data = folder.MakeFolder(QStringLiteral("data"));
    AddStandardAlias(QStringLiteral("LOCAL"), data);
    QVERIFY(ConnectDatabase(QStringLiteral("LOCAL")));
    QCOMPARE(sqliteDump(data + QStringLiteral("/QM__TABLE.db"), STableTable).filter(QStringLiteral("index ")),
             expectedIndexes(STableTable, QStringLiteral("standard")));
}

void TstSystemTables::programsConnectingAtOnceAllSucceed_data()
{
    QTest::addColumn<QString>("engine");
    for (const char* engine : {"standard", "sqlite", "postgresql"})
        QTest::newRow(engine) << QString::fromLatin1(engine);
}

// Programs (or web hosts) connecting to a database without system tables at the same
// moment: a table another one made meanwhile is no failure, none is made twice or
// replaced, and QM__DUAL ends with its one row.
void TstSystemTables::programsConnectingAtOnceAllSucceed()
{
    QFETCH(QString, engine);
    QM_REQUIRE_PG(pg);
    TDbTestFolder folder;
    // Keeps the scratch databases of all rounds until the test ends; the last element belongs to
    // the current round.
    std::vector<std::unique_ptr<TPgScratchDatabase>> scratch;
    // Each round needs a new alias and database, because the programs can only collide while the
    // system tables don't exist yet.
    for (int round = 0; round < 4; ++round) {
        const QString alias = QStringLiteral("ATONCE%1").arg(round);
        if (engine == QLatin1String("standard")) {
            AddStandardAlias(alias, folder.MakeFolder(alias));
        } else if (engine == QLatin1String("sqlite")) {
            AddSqliteAlias(alias, folder.Path(alias + QStringLiteral(".sqlite")));
        } else {
            scratch.push_back(std::make_unique<TPgScratchDatabase>(pg));
            AddPgAlias(alias, pg, scratch.back()->Name);
            AddDatabaseMapping(alias, alias, pg.User, pg.Password);
        }
        // All four programs are started before any is waited for; waiting inside the starting loop
        // would run them one after another and nothing would collide.
        QList<QProcess*> programs;
        for (int i = 0; i < 4; ++i) {
            auto* program = new QProcess(this);
            // Runs this same executable in its other role. The child gets just the alias name, so
            // the alias must be set up before this point.
            program->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--connect"), alias});
            programs << program;
        }
        for (QProcess* program : std::as_const(programs)) {
            // Allows each program a minute. If a check fails here the test returns early, and the
            // processes not yet deleted still belong to the test object.
            QVERIFY(program->waitForFinished(60000));
            // The exit code is 0 only if ConnectDatabase returned; otherwise the error output
            // carries the exception's text, written in main.
            QVERIFY2(program->exitCode() == 0, program->readAllStandardError().constData());
            delete program;
        }
        QVERIFY(ConnectDatabase(alias));
        TQuery q;
        q.SetDatabaseName(alias);
        q.SetSQL(QStringLiteral("select A1 from QM__DUAL"));
        q.Open();
        // Four programs may each have found QM__DUAL empty, so more than one row here means that
        // two of them filled it.
        QCOMPARE(q.RecordCount(), 1);
        for (const QString& table : systemTables) {
            TTable t;
            t.SetDatabaseName(alias);
            t.SetTableName(table);
            QVERIFY2(t.Exists(), qPrintable(table));
        }
    }
}

// Decides the role before Qt Test sees the arguments, since qExec would treat --connect as an
// unknown option of its own.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The other program: connects the alias (its system tables made as needed).
    if (app.arguments().value(1) == QLatin1String("--connect")) {
        try {
            // The exit code and the error output are all the parent learns of the result, so a
            // failure must reach both.
            ConnectDatabase(app.arguments().value(2));
            return 0;
        } catch (const Exception& e) {
            std::fprintf(stderr, "%s\n", e.what());
            return 1;
        }
    }
    TstSystemTables test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_systemtables.moc"
