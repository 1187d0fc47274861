#include "platform/data/AliasRegistry.h"
#include "platform/data/Database.h"
#include "platform/data/EngineDialect.h"
#include "platform/data/OdbcDialect.h"
#include "platform/data/Table.h"
#include "support/TestPg.h"
#include "support/TestProgramFolder.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

// A PostgreSQL table's indexes as the engine layer reads them: natively, through
// ODBC with the server's catalog, and from what an ODBC driver reports of a DBMS
// the program knows nothing special about.
class TstTableIndexes : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void everyIndexIsRead_data();
    void everyIndexIsRead();
    void indexStatementMakesTheIndexAgain();

private:
    QString Described(const TIndexDefs& indexes, bool withText) const;
    TTestProgramFolder Folder;
    std::optional<TTestPg> Pg;
    QList<TDatabase*> Databases;
};

namespace {
// A primary key, a unique index, a descending index over two fields, and what the
// fields alone do not describe: an expression, a condition, mixed directions, an
// operator class and included columns.
const QStringList Statements = {
    QStringLiteral("CREATE TABLE tix_cust (id INTEGER NOT NULL PRIMARY KEY, name VARCHAR(20), city VARCHAR(20), qty INTEGER)"),
    QStringLiteral("CREATE UNIQUE INDEX tix_uname ON tix_cust (name)"),
    QStringLiteral("CREATE INDEX tix_desc ON tix_cust (city DESC, qty DESC)"),
    QStringLiteral("CREATE INDEX tix_expr ON tix_cust (lower(name))"),
    QStringLiteral("CREATE UNIQUE INDEX tix_part ON tix_cust (qty) WHERE qty > 0"),
    QStringLiteral("CREATE INDEX tix_mixed ON tix_cust (city, qty DESC)"),
    QStringLiteral("CREATE INDEX tix_ops ON tix_cust (city text_pattern_ops)"),
    QStringLiteral("CREATE INDEX tix_incl ON tix_cust (city) INCLUDE (qty)"),
};
}

void TstTableIndexes::initTestCase()
{
    QVERIFY(Folder.IsValid());
    QString why;
    Pg = TTestPg::Read(&why);
    if (!Pg)
        QFAIL(qPrintable(why));
    TAliasRegistry reg;
    reg.Add(QStringLiteral("IXPG"), Pg->AliasParams());
    TConnectionParams p;
    p.Driver = QStringLiteral("ODBC");
    p.Set(QStringLiteral("DSN"), Pg->OdbcPgDsn);
    reg.Add(QStringLiteral("IXODBC"), p);
    for (const QString& alias : {QStringLiteral("IXPG"), QStringLiteral("IXODBC")}) {
        Databases << Pg->OpenDatabase(alias, this);
    }
    QSqlQuery q(Databases.first()->Db());
    q.exec(QStringLiteral("DROP TABLE IF EXISTS tix_cust"));
    for (const QString& sql : Statements)
        QVERIFY2(q.exec(sql), qPrintable(q.lastError().text()));
}

void TstTableIndexes::cleanupTestCase()
{
    if (!Databases.isEmpty())
        QSqlQuery(Databases.first()->Db()).exec(QStringLiteral("DROP TABLE IF EXISTS tix_cust"));
    qDeleteAll(Databases);
}

// One line per index: name, fields, flags and, asked for, the engine text.
QString TstTableIndexes::Described(const TIndexDefs& indexes, bool withText) const
{
    QStringList lines;
    for (const TIndexDef& ix : indexes) {
        QStringList flags;
        if (ix.Options & ixPrimary) flags << QStringLiteral("primary");
        if (ix.Options & ixUnique) flags << QStringLiteral("unique");
        if (ix.Options & ixDescending) flags << QStringLiteral("desc");
        if (ix.Options & ixExpression) flags << QStringLiteral("own");
        QString line = QStringLiteral("%1 %2 %3").arg(ix.Name, ix.Fields, flags.join(u'+'));
        if (withText && !ix.EngineText.isEmpty())
            line += QStringLiteral(" |") + ix.EngineText;
        lines << line;
    }
    return lines.join(u'\n');
}

void TstTableIndexes::everyIndexIsRead_data()
{
    QTest::addColumn<QString>("alias");
    QTest::addColumn<bool>("driverReport");
    QTest::addColumn<QString>("expected");
    const QString catalog = QStringLiteral(
        "tix_cust_pkey id primary\n"
        "tix_uname name unique\n"
        "tix_desc city;qty desc\n"
        "tix_expr  own | USING btree (lower((name)::text))\n"
        "tix_part qty unique+own | USING btree (qty) WHERE (qty > 0)\n"
        "tix_mixed city;qty own | USING btree (city, qty DESC)\n"
        "tix_ops city own | USING btree (city text_pattern_ops)\n"
        "tix_incl city;qty own | USING btree (city) INCLUDE (qty)");
    QTest::newRow("postgresql") << "IXPG" << false << catalog;
    QTest::newRow("odbc, the server's catalog") << "IXODBC" << false << catalog;
    // What the PostgreSQL driver reports of a DBMS read as unknown: expressions and
    // mixed directions show, but not the condition of tix_part nor which columns of
    // tix_incl are only included (the reason a DBMS the program knows is read from
    // its own catalog, through ODBC as well).
    QTest::newRow("odbc, the driver's report") << "IXODBC" << true
                                              << QStringLiteral("tix_cust_pkey id primary\n"
                                                                "tix_desc city;qty desc\n"
                                                                "tix_expr lower(name::text) own\n"
                                                                "tix_incl city;qty \n"
                                                                "tix_mixed city;qty own\n"
                                                                "tix_ops city \n"
                                                                "tix_part qty unique\n"
                                                                "tix_uname name unique");
}

void TstTableIndexes::everyIndexIsRead()
{
    QFETCH(QString, alias);
    QFETCH(bool, driverReport);
    QFETCH(QString, expected);
    if (!driverReport) {
        TTable t;
        t.SetDatabaseName(alias);
        t.SetTableName(QStringLiteral("TIX_CUST"));
        t.UpdateDefs();
        QCOMPARE(Described(t.IndexDefs(), true), expected);
        return;
    }
    // The ODBC dialect of a DBMS it does not know reads what the driver reports.
    const TEngineDialect unknown;
    const TOdbcDialect odbc(unknown);
    TIndexDefs indexes;
    odbc.ReadIndexes(Session().FindDatabase(alias)->Db(), QStringLiteral("tix_cust"), &indexes);
    QCOMPARE(Described(indexes, true), expected);
}

// The text read makes the same index again, on another table of the same columns.
void TstTableIndexes::indexStatementMakesTheIndexAgain()
{
    TDatabase* pg = Databases.first();
    QSqlQuery q(pg->Db());
    q.exec(QStringLiteral("DROP TABLE IF EXISTS tix_copy"));
    QVERIFY(q.exec(QStringLiteral("CREATE TABLE tix_copy (id INTEGER NOT NULL, name VARCHAR(20), city VARCHAR(20), qty INTEGER)")));
    TTable t;
    t.SetDatabaseName(QStringLiteral("IXPG"));
    t.SetTableName(QStringLiteral("tix_cust"));
    t.UpdateDefs();
    for (TIndexDef ix : t.IndexDefs()) {
        if (ix.Options & ixPrimary)
            continue;
        ix.Name.replace(QStringLiteral("tix_"), QStringLiteral("tix_copy_"));
        const QString sql = pg->Dialect().IndexStatement(QStringLiteral("tix_copy"), ix);
        QVERIFY2(q.exec(sql), qPrintable(sql + u' ' + q.lastError().text()));
    }
    TTable copy;
    copy.SetDatabaseName(QStringLiteral("IXPG"));
    copy.SetTableName(QStringLiteral("tix_copy"));
    copy.UpdateDefs();
    TIndexDefs original = t.IndexDefs();
    original.removeFirst();
    for (TIndexDef& ix : original)
        ix.Name.replace(QStringLiteral("tix_"), QStringLiteral("tix_copy_"));
    QCOMPARE(Described(copy.IndexDefs(), true), Described(original, true));
    q.exec(QStringLiteral("DROP TABLE tix_copy"));
}

QTEST_GUILESS_MAIN(TstTableIndexes)
#include "tst_tableindexes.moc"
