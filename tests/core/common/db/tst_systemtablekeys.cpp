#include "support/DbTestKit.h"
#include "core/common/constants/SharedConstants.h"
#include "core/common/db/ConnectDatabase.h"
#include "core/common/db/TableCreation.h"
#include "core/common/settings/OptionSet.h"
#include "core/schema/tablecommands/PasteTable.h"
#include "platform/data/Table.h"
#include "platform/base/Exception.h"
#include "support/ScriptedAnswers.h"
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QUuid>
#include <cstdio>

// A copy of a SQLite database whose system tables an older program made (each named
// primary index a unique index) gets the keys on its first connection that may
// write, its rows as they were, and then copies into a local folder; a connection
// that may not write leaves the tables as they are and works, and one that meets
// another writer's lock changes nothing until it can have the lock, nor one killed
// before it commits.
class TstSystemTableKeys : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void olderSqliteTablesGetTheirKeys_data();
    void olderSqliteTablesGetTheirKeys();
    void killedBeforeTheCommitLeavesTheOldTables();
};

namespace {

const QList<QPair<QString, QString>> systemTables{{SFieldTable, SFieldSpec}, {STableTable, STableSpec},
                                                  {SOrganTable, SOrganSpec}, {SOrderTable, SOrderSpec},
                                                  {SDualTable, SDualSpec}};

// The index parts of a definition text: names, fields and options.
QStringList indexParts(const QString& spec)
{
    return spec.split(QLatin1Char('|')).mid(4);
}

// The definition as an older program made it in a SQLite file: the named primary
// index a unique index of that name.
QString olderSpec(const QString& spec)
{
    QStringList parts = spec.split(QLatin1Char('|'));
    QStringList options = parts.value(6).split(QLatin1Char(','));
    for (QString& option : options)
        option = option == u"0" ? QStringLiteral("1") : option;
    parts[6] = options.join(QLatin1Char(','));
    return parts.join(QLatin1Char('|'));
}

// The indexes of a table as the program reads them.
QStringList indexesOf(const QString& alias, const QString& table)
{
    TTable t;
    t.SetDatabaseName(alias);
    t.SetTableName(table);
    return indexParts(BuildTableSpec(&t, nullptr, QString(), QString()));
}

// Every row of a table with its rowid, in rowid order, read outside the engine.
QStringList rowsOf(const QString& file, const QString& table)
{
    return SqliteRows(file, QStringLiteral("SELECT rowid, * FROM \"%1\" ORDER BY rowid").arg(table));
}

// The rows of every system table, by table.
QMap<QString, QStringList> systemRows(const QString& file)
{
    QMap<QString, QStringList> rows;
    for (const auto& [table, spec] : systemTables)
        rows.insert(table, rowsOf(file, table));
    return rows;
}

// Whether the system tables of the alias OLD have their indexes as an older program
// made them ("old") or as they are made now.
bool indexesAre(const QString& which)
{
    for (const auto& [table, spec] : systemTables) {
        const QStringList expected = indexParts(which == u"old" ? olderSpec(spec) : spec);
        if (indexesOf(QStringLiteral("OLD"), table) != expected)
            return false;
    }
    return true;
}

// Makes the system tables in `file` as an older program made them, with rows, one
// of which left a gap in the rowids that must stay; made by way of a work file in
// folder under the alias MADE.
void makeOlderDatabase(const QString& folder, const QString& file)
{
    const QString made = folder + QStringLiteral("/made.sqlite");
    AddSqliteAlias(QStringLiteral("MADE"), made);
    for (const auto& [table, spec] : systemTables)
        EnsureSystemTable(QStringLiteral("MADE"), table, olderSpec(spec), table == SDualTable);
    CloseAllDatabases();
    QVERIFY(ExecSqlite(made, QStringLiteral("INSERT INTO QM__TABLE VALUES ('T1', '表一', 1, 3), ('T2', '表二', NULL, 1), "
                                            "('T3', '表三', 0, NULL)")));
    QVERIFY(ExecSqlite(made, QStringLiteral("DELETE FROM QM__TABLE WHERE A1 = 'T2'")));
    QVERIFY(ExecSqlite(made, QStringLiteral("INSERT INTO QM__ORGAN VALUES ('QM__ORDER', X'31'), ('文档', NULL)")));
    QVERIFY(ExecSqlite(made, QStringLiteral("INSERT INTO QM__FIELD (A1, A2, A3) VALUES ('T1', 'A', '甲')")));
    // A view of the user's over a system table, which must keep reading it.
    QVERIFY(ExecSqlite(made, QStringLiteral("CREATE VIEW TABLE_TITLES AS SELECT A1, A2 FROM QM__TABLE")));
    QVERIFY(QFile::copy(made, file));
}

// The child process of the crash case: connects the alias OLD of the program
// folder it inherits.
int connectAsChild()
{
    TOptionSet options(ConfigFileName());
    OptionSet = &options;
    TScriptedAnswers answers;
    try {
        ConnectDatabase(QStringLiteral("OLD"));
    } catch (const Exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}

} // namespace

void TstSystemTableKeys::olderSqliteTablesGetTheirKeys_data()
{
    QTest::addColumn<QString>("access");
    QTest::newRow("writable") << "writable";
    QTest::newRow("another writer first") << "locked";
    QTest::newRow("read-only file") << "read-only";
}

void TstSystemTableKeys::olderSqliteTablesGetTheirKeys()
{
    QFETCH(QString, access);
    TDbTestFolder folder;
    TScriptedAnswers answers;
    const QString data = folder.MakeFolder(QStringLiteral("data"));
    const QString copy = data + QStringLiteral("/copy.sqlite");
    makeOlderDatabase(data, copy);
    QMap<QString, QStringList> rows = systemRows(copy);
    AddSqliteAlias(QStringLiteral("OLD"), copy);
    QVERIFY(indexesAre(QStringLiteral("old")));
    CloseAllDatabases();

    const auto writable = qScopeGuard([copy] { QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner); });
    if (access == u"read-only") {
        QFile::setPermissions(copy, QFileDevice::ReadOwner);
        if (QFileInfo(copy).isWritable())
            QSKIP("this user writes to any file");
    }
    if (access == u"locked") {
        const QString holder = QUuid::createUuid().toString();
        {
            QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), holder);
            other.setDatabaseName(copy);
            QVERIFY(other.open());
            QSqlQuery lock(other);
            QVERIFY(lock.exec(QStringLiteral("BEGIN IMMEDIATE")));
            try {
                ConnectDatabase(QStringLiteral("OLD"));
                QFAIL("the tables were changed under another writer's lock");
            } catch (const Exception& e) {
                QVERIFY2(e.Message().contains(QStringLiteral("正被另一用户使用")), qPrintable(e.Message()));
            }
            QVERIFY(indexesAre(QStringLiteral("old")));
            lock.exec(QStringLiteral("ROLLBACK"));
            other.close();
        }
        QSqlDatabase::removeDatabase(holder);
    }

    QVERIFY(ConnectDatabase(QStringLiteral("OLD")));
    QVERIFY(answers.Asked.isEmpty());
    QVERIFY(indexesAre(access == u"read-only" ? QStringLiteral("old") : QStringLiteral("keyed")));
    QCOMPARE(systemRows(copy), rows);
    QCOMPARE(SqliteRows(copy, QStringLiteral("SELECT * FROM TABLE_TITLES")), QStringList({"T1|表一", "T3|表三"}));
    if (access == u"read-only")
        return;

    // Once keyed, a later connection changes nothing, and the table copies into a
    // local folder, which requires a key, with its rows.
    CloseAllDatabases();
    QVERIFY(ConnectDatabase(QStringLiteral("OLD")));
    QVERIFY(indexesAre(QStringLiteral("keyed")));
    const QString local = folder.MakeFolder(QStringLiteral("local"));
    AddStandardAlias(QStringLiteral("LOCAL"), local);
    QVERIFY(ConnectDatabase(QStringLiteral("LOCAL")));
    const QString pasted = PasteTable({QStringLiteral("OLD"), STableTable}, QStringLiteral("LOCAL"), true).section(QLatin1Char('.'), 0, 0);
    QStringList copied = rowsOf(local + QLatin1Char('/') + pasted + QStringLiteral(".db"), pasted);
    QStringList expected = rows.value(STableTable);
    for (QStringList* list : {&copied, &expected})
        for (QString& row : *list)
            row = row.section(QLatin1Char('|'), 1);  // a copy numbers its rows anew
    QCOMPARE(copied, expected);
    QVERIFY(answers.Asked.isEmpty());
}

// A connection killed after it made a table again with its key, before the commit,
// leaves every table as the older program made it with every row and no work table
// beside it; the next connection gives them their keys.
void TstSystemTableKeys::killedBeforeTheCommitLeavesTheOldTables()
{
    TDbTestFolder folder;
    TScriptedAnswers answers;
    const QString data = folder.MakeFolder(QStringLiteral("data"));
    const QString copy = data + QStringLiteral("/copy.sqlite");
    makeOlderDatabase(data, copy);
    const QMap<QString, QStringList> rows = systemRows(copy);
    const QString tablesSql = QStringLiteral("SELECT type, name FROM sqlite_master ORDER BY type, name");
    const QStringList tables = SqliteRows(copy, tablesSql);
    AddSqliteAlias(QStringLiteral("OLD"), copy);

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QM_FAULT_STEP"), QStringLiteral("primary-key-made"));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child")});
    QVERIFY(child.waitForFinished(30000));
    QVERIFY2(child.exitStatus() == QProcess::CrashExit, qPrintable(QString::fromUtf8(child.readAllStandardError())));

    QCOMPARE(SqliteRows(copy, tablesSql), tables);
    QCOMPARE(systemRows(copy), rows);
    QVERIFY(indexesAre(QStringLiteral("old")));
    CloseAllDatabases();
    QVERIFY(ConnectDatabase(QStringLiteral("OLD")));
    QVERIFY(indexesAre(QStringLiteral("keyed")));
    QCOMPARE(systemRows(copy), rows);
    QVERIFY(answers.Asked.isEmpty());
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (app.arguments().value(1) == u"--child")
        return connectAsChild();
    TstSystemTableKeys test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_systemtablekeys.moc"
