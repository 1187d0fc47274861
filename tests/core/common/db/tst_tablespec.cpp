/*
 * Turns existing tables into one-line specifications and makes tables from them, checking both
 * directions against each other. A specification is seven parts joined by '|': field names, type
 * codes, sizes, a flag per field, index names, indexed fields and index options, the entries
 * within a part separated by commas. BuildTableSpec writes such a line from a source table,
 * adapted to a target, and CreateTableFromSpec carries it out. Each test starts with fresh
 * databases under the aliases SRV (SQLite) and LOC (a folder), which init has to register before
 * it connects them.
 */
#include "support/DbTestKit.h"
#include "core/common/constants/SharedConstants.h"
#include "core/common/db/ConnectDatabase.h"
#include "core/common/db/TableCreation.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/base/Exception.h"
#include "support/ScriptedAnswers.h"
#include <QTest>

// Table specifications written from existing tables and tables created from them,
// on a local folder and on a SQL database (SQLite).
class TstTableSpec : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void serverNamesAreSanitisedAndIndexesRenamed();
    void localTargetNeedsAPrimaryIndex();
    void localPrimaryIndexIsUnnamed();
    void badEntriesCreateNothing();

private:
    std::unique_ptr<TDbTestFolder> Folder;
    std::unique_ptr<TScriptedAnswers> Answers;
};

void TstTableSpec::init()
{
    Folder = std::make_unique<TDbTestFolder>();
    Answers = std::make_unique<TScriptedAnswers>();
    AddSqliteAlias(QStringLiteral("SRV"), Folder->MakeFolder(QStringLiteral("srv")) + QStringLiteral("/srv.sqlite"));
    AddStandardAlias(QStringLiteral("LOC"), Folder->MakeFolder(QStringLiteral("loc")));
    QVERIFY(ConnectDatabase(QStringLiteral("SRV")));
    QVERIFY(ConnectDatabase(QStringLiteral("LOC")));
}

void TstTableSpec::cleanup()
{
    // No test here expects a question to the user, so one that was asked fails the test it came
    // from.
    QVERIFY(Answers->Asked.isEmpty());
    Answers.reset();
    Folder.reset();
}

void TstTableSpec::serverNamesAreSanitisedAndIndexesRenamed()
{
    TTable orders;
    orders.SetDatabaseName(QStringLiteral("SRV"));
    orders.SetTableName(QStringLiteral("ORDERS"));
    CreateTableFromSpec(&orders, QStringLiteral("ID,unit price,NOTE|3,6,1|10,,30|1,0,0|ORDERS_PK,IX1|ID,unit price|0,1"), true);
    QCOMPARE(orders.FieldNames(), (QStringList{"ID", "unit_price", "NOTE"}));
    orders.Close();

    TTable copy;
    copy.SetDatabaseName(QStringLiteral("SRV"));
    copy.SetTableName(QStringLiteral("ORDERS2"));
    // The source is closed here, so the specification has to come from the stored table and not
    // from an open cursor.
    const QStringList parts = BuildTableSpec(&orders, &copy, QStringLiteral("ORDERS"), QStringLiteral("ORDERS2")).split(QLatin1Char('|'));
    QCOMPARE(parts.size(), 7);
    QCOMPARE(parts.at(0), QStringLiteral("ID,unit_price,NOTE"));
    QCOMPARE(parts.at(1), QStringLiteral("3,6,1"));
    QCOMPARE(parts.at(2), QStringLiteral(",,30"));  // no size for the integer
    QCOMPARE(parts.at(3), QStringLiteral("1,0,0"));
    // The old table name inside an index name is replaced, ORDERS_PK to ORDERS2_PK; a name without
    // it gets the new one in front, IX1 to ORDERS2IX1. The order of indexes is not relied on,
    // hence the sort.
    QStringList names = parts.at(4).split(QLatin1Char(','));
    names.sort();
    QCOMPARE(names, (QStringList{"ORDERS2IX1", "ORDERS2_PK"}));
    CreateTableFromSpec(&copy, parts.join(QLatin1Char('|')), true);
    QVERIFY(copy.Active());
    QCOMPARE(copy.FieldNames(), orders.FieldNames());
}

void TstTableSpec::localTargetNeedsAPrimaryIndex()
{
    TTable source;
    source.SetDatabaseName(QStringLiteral("SRV"));
    source.SetTableName(QStringLiteral("NOKEY"));
    // The one index has option 2 and there is no entry with option 0, so the table has no primary
    // index.
    CreateTableFromSpec(&source, QStringLiteral("A,B|3,3|,|0,0|IXA|B|2"), true);
    TTable target;
    target.SetDatabaseName(QStringLiteral("LOC"));
    target.SetTableName(QStringLiteral("NOKEY.DB"));
    // The refusal comes back as the return value in place of a specification, so a caller has to
    // compare the result before using it.
    QCOMPARE(BuildTableSpec(&source, &target, QStringLiteral("NOKEY"), QStringLiteral("NOKEY")), SParadoxNeedsPrimaryKey);
    QVERIFY(IsLocalParadoxTable(&target));
    QVERIFY(!IsLocalParadoxTable(&source));
}

void TstTableSpec::localPrimaryIndexIsUnnamed()
{
    TTable local;
    local.SetDatabaseName(QStringLiteral("LOC"));
    local.SetTableName(QStringLiteral("PARTS"));
    // A blank name makes the unnamed primary index; names stay as written locally.
    CreateTableFromSpec(&local, QStringLiteral("NO,part name|3,1|4,20|1,0| ,BYNAME|NO,part name|0,2"), true);
    QCOMPARE(local.FieldNames(), (QStringList{"NO", "part name"}));
    // Without a target the table is described as it is. The size 4 given for the integer NO is
    // gone, as on the server.
    const QString spec = BuildTableSpec(&local, nullptr, QString(), QString());
    QCOMPARE(spec, QStringLiteral("NO,part name|3,1|,20|1,0| ,BYNAME|NO,part name|0,2"));
    TTable target;
    target.SetDatabaseName(QStringLiteral("LOC"));
    target.SetTableName(QStringLiteral("PARTS2"));
    // Between local tables BYNAME keeps its name, where a server target would have put PARTS2 in
    // front.
    QCOMPARE(BuildTableSpec(&local, &target, QStringLiteral("PARTS"), QStringLiteral("PARTS2")).split(QLatin1Char('|')).at(4),
             QStringLiteral(" ,BYNAME"));
}

void TstTableSpec::badEntriesCreateNothing()
{
    TTable bad;
    bad.SetDatabaseName(QStringLiteral("LOC"));
    bad.SetTableName(QStringLiteral("BAD"));
    // First a type that is no number, then a size with the letter o in it ("1o"). Both have to be
    // refused before the table is made, which the Exists check at the end confirms.
    QVERIFY_THROWS_EXCEPTION(Exception, CreateTableFromSpec(&bad, QStringLiteral("A|x|||||"), true));
    QVERIFY_THROWS_EXCEPTION(Exception, CreateTableFromSpec(&bad, QStringLiteral("A|1|1o||||"), true));
    QVERIFY(!bad.Exists());
}

QTEST_GUILESS_MAIN(TstTableSpec)
#include "tst_tablespec.moc"
