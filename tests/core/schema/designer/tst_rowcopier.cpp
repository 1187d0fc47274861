/*
 * Runs the row copier against a PostgreSQL scratch database and a SQLite file, both reached
 * through connections that initTestCase opens once for all tests. Each data row fills a source
 * table src; Copy then rebuilds the table copied twice per target, first from a QSqlQuery and then
 * from a TSqliteRowReader, and the two printed results must be equal. The driver's result is thus
 * the reference, and no expected values are written down. The refusal test goes through
 * RestructureTable instead, which finds its databases by the alias names registered at the start.
 */
#include "core/schema/designer/RowCopier.h"
#include "core/schema/designer/TableRestructure.h"
#include "platform/data/AliasRegistry.h"
#include "platform/data/Database.h"
#include "platform/data/EngineDialect.h"
#include "platform/data/LocalTableFile.h"
#include "platform/data/SqliteFile.h"
#include "platform/data/SqliteRowReader.h"
#include "platform/base/Exception.h"
#include "support/DbTestKit.h"
#include "support/TestPg.h"
#include "support/TestProgramFolder.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <optional>

// Rows read through SQLite's own interface arrive in a copy exactly as rows read
// through Qt's driver do, on PostgreSQL (COPY) and on SQLite, and a copy the server
// refuses partway leaves nothing behind.
class TstRowCopier : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void valuesArriveAsThroughTheDriver_data();
    void valuesArriveAsThroughTheDriver();
    void serverRefusalPartwayLeavesNoTable();

private:
    // The outcome of copying the source's rows into a new table `copied` of the
    // target: its rows as the target keeps them, or the failure's message.
    QString Copy(QSqlDatabase& target, const QString& columnType, TFieldType from, TFieldType to, int size, bool engineRows);
    // Members are destroyed in reverse order, so the connections go before Dir, which holds their
    // files, and Scratch goes before the fixture it was built from.
    TTestProgramFolder Folder;
    QTemporaryDir Dir;
    QSqlDatabase Source, Lite;
    std::optional<TTestPg> PgFixture;
    std::optional<TPgScratchDatabase> Scratch;  // this program's own: its tables are all ours
    TDatabase* Pg = nullptr;
};

namespace {

// QFAIL returns from this helper only: the failure is recorded, but the calling test continues
// with its next statement.
void Exec(QSqlDatabase& db, const QString& sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql))
        QFAIL(qPrintable(sql + QStringLiteral(": ") + q.lastError().text()));
}

}

void TstRowCopier::initTestCase()
{
    QVERIFY(Folder.IsValid());
    QString why;
    PgFixture = TTestPg::Read(&why);
    if (!PgFixture)
        QFAIL(qPrintable(why));
    // The scratch database has to exist before the alias below can carry its name.
    Scratch.emplace(*PgFixture);
    // The aliases serve the refusal test, whose request names its databases as CLOCAL and CPG;
    // Copy works on the connections directly.
    TAliasRegistry reg;
    reg.AddStandardAlias(QStringLiteral("CLOCAL"), Dir.path());
    reg.Add(QStringLiteral("CPG"), PgFixture->AliasParams(Scratch->Name));
    Pg = PgFixture->OpenDatabase(QStringLiteral("CPG"), this);
    Source = OpenSqliteFile(Dir.filePath(QStringLiteral("source.sqlite")), true, QStringLiteral("源文件"));
    Lite = OpenSqliteFile(Dir.filePath(QStringLiteral("target.sqlite")), true, QStringLiteral("目标文件"));
}

void TstRowCopier::cleanupTestCase()
{
    // Pg is still null when initTestCase stopped early, as Qt Test calls this method even then.
    if (Pg)
        Pg->Close();
    CloseSqlite(Source);
    CloseSqlite(Lite);
}

// Returns one line per copied row, or "refused: " and the message when CopyRows throws, or the
// bare server error when the table can't be created. The table is dropped and made anew on each
// call, so the second reader never sees rows of the first.
QString TstRowCopier::Copy(QSqlDatabase& target, const QString& columnType, TFieldType from, TFieldType to, int size, bool engineRows)
{
    QSqlQuery(target).exec(QStringLiteral("DROP TABLE IF EXISTS copied"));
    QSqlQuery create(target);
    // For SQLite columnType is empty. A column without a declared type has no affinity, so the
    // file keeps the storage class in which the copier bound the value, and typeof below can show
    // it.
    if (!create.exec(QStringLiteral("CREATE TABLE copied (id integer, v %1)").arg(columnType)))
        return create.lastError().text();
    // The lists of the plan run in parallel: entry 0 describes id and entry 1 describes v, on the
    // target side as on the source side.
    TRowCopyPlan plan;
    plan.TargetTable = QStringLiteral("copied");
    plan.TargetColumns = {QStringLiteral("id"), QStringLiteral("v")};
    plan.TargetTypes = {ftInteger, to};
    plan.TargetSizes = {0, size};
    plan.SourceColumns = {0, 1};
    plan.SourceTypes = {ftInteger, from};
    plan.SourceNames = {QStringLiteral("ID"), QStringLiteral("V")};
    plan.SourceKey = {0};
    plan.Target = &TEngineDialect::Of(target);
    const QString select = QStringLiteral("SELECT id, v FROM src ORDER BY id");
    // The table was created before the transaction began, so a rollback takes back the rows alone
    // and leaves an empty table for the next call to drop.
    target.transaction();
    try {
        // Both branches run the same SELECT on the same connection and share the plan, so a
        // difference in the result can only come from the reader.
        if (engineRows) {
            TSqliteRowReader rows(SqliteHandle(Source), select, QStringLiteral("读取出错"));
            CopyRows(rows, target, plan, {});
        } else {
            QSqlQuery rows(Source);
            rows.setForwardOnly(true);
            rows.exec(select);
            CopyRows(rows, target, plan, {});
        }
        target.commit();
    } catch (const Exception& e) {
        target.rollback();
        return QStringLiteral("refused: ") + e.Message();
    }
    // SQLite's typeof and quote tell the number 12 (integer|12) from the text '12' (text|'12'). On
    // PostgreSQL the IS NULL column is what separates NULL from an empty string, since both turn
    // into an empty QString.
    const bool lite = target.driverName() == u"QSQLITE";
    QSqlQuery q(target);
    q.setForwardOnly(true);
    q.exec(lite ? QStringLiteral("SELECT id, typeof(v), quote(v) FROM copied ORDER BY id")
                : QStringLiteral("SELECT id, v IS NULL, v::text FROM copied ORDER BY id"));
    QString rows;
    // Line feeds inside a value become <LF>, which keeps one line per row; the caller counts the
    // lines.
    while (q.next())
        rows += QStringLiteral("%1|%2|%3\n").arg(q.value(0).toString(), q.value(1).toString(),
                                                 q.value(2).toString().replace(u'\n', QStringLiteral("<LF>")));
    return rows;
}

void TstRowCopier::valuesArriveAsThroughTheDriver_data()
{
    // The field types travel as int and are cast back to TFieldType in the test.
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("pgType");
    QTest::addColumn<QStringList>("values");  // as SQLite literals, one row each
    const auto row = [](const char* name, TFieldType from, TFieldType to, int size, const char* pgType, const QStringList& values) {
        QTest::newRow(name) << int(from) << int(to) << size << QString::fromLatin1(pgType) << values;
    };
    row("whole numbers", ftInteger, ftInteger, 0, "integer",
        {"42", "-2147483648", "2147483647", "NULL", "7.6", "-7.5", "'12'", "' 13 '", "'abc'", "x'31'"});
    // The second value is one more than a 32-bit integer holds, and it follows a good row, so the
    // trouble comes after copying has begun.
    row("whole number past its type", ftInteger, ftInteger, 0, "integer", {"1", "2147483648"});
    row("small number past its type", ftSmallint, ftSmallint, 0, "smallint", {"-32768", "32767", "32768"});
    // 9007199254740993 is 2^53 + 1, which a double can't hold; a reader that went through double
    // would deliver a neighbouring number.
    row("large numbers", ftLargeint, ftLargeint, 0, "bigint",
        {"9223372036854775807", "-9223372036854775808", "9007199254740993", "0"});
    row("reals", ftFloat, ftFloat, 0, "double precision",
        {"0.1", "0.30000000000000004", "1e300", "-1e-300", "5", "9007199254740993", "-0.0", "'1.5'", "'x'", "NULL"});
    // Tab, line feed, carriage return and backslash have a meaning in COPY's text format, where \N
    // stands for NULL and \. for the end of the data. Two of the casts make text that isn't valid
    // UTF-8.
    row("texts", ftString, ftString, 40, "varchar(40)",
        {"'abc'", "''", "NULL", "'中文汉字'", "'a'||char(9)||'b'||char(10)||'c'||char(92)||'d'||char(13)||'e'",
         "'\\.'", "'\\N'", "char(65279)||'bom'", "'😀'", "CAST(x'ff41' AS TEXT)", "CAST(x'eda080' AS TEXT)", "12", "1.5", "x'41'"});
    // The last value is five characters but ten UTF-16 units, so it shows which of the two is
    // measured against the size of 5.
    row("texts as long as their field", ftString, ftString, 5, "varchar(20)", {"'abcde'", "'中文汉字五'", "'😀😀😀😀😀'"});
    // The column would take 20 characters; the limit of 5 is known only from the plan's
    // TargetSizes.
    row("text longer than its field", ftString, ftString, 5, "varchar(20)", {"'abc'", "'中文汉字五六'"});
    row("memos", ftMemo, ftMemo, 0, "text", {"'第一行'||char(10)||'第二行\\'", "NULL", "''"});
    row("dates", ftDate, ftDate, 0, "date",
        {"'2020-02-29'", "'2020-02-30'", "'2020/01/05'", "'0001-01-01'", "'9999-12-31'", "'0000-01-01'", "'2020-1-5'",
         "''", "'2020-01-05 10:00'", "45000.5", "45000", "NULL"});
    row("bytes", ftBlob, ftBlob, 0, "bytea", {"x'00ff5c0a09'", "x''", "'text'", "NULL", "12"});
    row("yes and no", ftBoolean, ftBoolean, 0, "boolean", {"1", "0", "'yes'", "'n'", "NULL"});
    row("dates and times", ftDateTime, ftDateTime, 0, "timestamp", {"'2024-02-29 08:05:00.007'", "'2024-02-29T08:05'", "NULL"});
    row("texts into numbers", ftString, ftInteger, 0, "integer", {"'12'", "' 7 '", "'2.5'"});
    row("text that is no number", ftString, ftInteger, 0, "integer", {"'12'", "'x'"});
    row("numbers into texts", ftInteger, ftString, 10, "varchar(10)", {"5", "-12"});
}

void TstRowCopier::valuesArriveAsThroughTheDriver()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, size);
    QFETCH(QString, pgType);
    QFETCH(QStringList, values);
    Exec(Source, QStringLiteral("DROP TABLE IF EXISTS src"));
    // Column v has no type, so every literal keeps its own storage class, whatever the declared
    // source type says.
    Exec(Source, QStringLiteral("CREATE TABLE src (id INTEGER, v)"));
    for (int i = 0; i < values.size(); ++i)
        Exec(Source, QStringLiteral("INSERT INTO src VALUES (%1, %2)").arg(i + 1).arg(values.at(i)));
    const struct {
        QSqlDatabase* Db;
        QString Type;
    } targets[] = {{&Pg->Db(), pgType}, {&Lite, QString()}};
    for (const auto& target : targets) {
        const QString driver = Copy(*target.Db, target.Type, TFieldType(from), TFieldType(to), size, false);
        const QString engine = Copy(*target.Db, target.Type, TFieldType(from), TFieldType(to), size, true);
        QCOMPARE(engine, driver);
        // Equality alone would also hold if both readers delivered nothing. A refusal must
        // therefore have no line feed, and a success one line per value, such as ten for "whole
        // numbers".
        QVERIFY2(!driver.isEmpty() && driver.count(u'\n') == (driver.startsWith(u"refused") ? 0 : values.size()), qPrintable(driver));
    }
}

void TstRowCopier::serverRefusalPartwayLeavesNoTable()
{
    // A local table whose 1,500th name is missing, copied into a table that requires
    // one: the server refuses the copy well after its first rows went out.
    TFieldDefs fields;
    fields.Add(QStringLiteral("ID"), ftInteger, 0, true);
    fields.Add(QStringLiteral("NAME"), ftString, 20);
    TIndexDefs indexes;
    indexes.Add(QString(), QStringLiteral("ID"), ixPrimary);
    LocalTableFile::Create(Dir.path(), QStringLiteral("NAMES"), fields, indexes);
    QSqlDatabase file = OpenSqliteFile(LocalTableFile::PathOf(Dir.path(), QStringLiteral("NAMES")), false, QStringLiteral("表文件"));
    Exec(file, QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                              "INSERT INTO NAMES SELECT i, CASE WHEN i = 1500 THEN NULL ELSE '名字' || i END FROM n"));
    // Closed before the restructure opens the same file by its alias.
    CloseSqlite(file);
    const QStringList before = Pg->TableNames();

    TRestructureRequest r;
    r.DatabaseName = QStringLiteral("CPG");
    r.SourceDatabase = QStringLiteral("CLOCAL");
    r.SourceTable = QStringLiteral("NAMES.db");
    r.TargetTable = QStringLiteral("names_required");
    // The fourth part holds one required flag per field: 1,1 demands a name as well, while the 1,0
    // of the second run lets it be missing.
    r.Parts = QStringLiteral("ID,NAME|3,1|,20|1,1|K_NAMES_REQUIRED|ID|0").split(u'|');
    r.Origins = {1, 2};
    try {
        RestructureTable(r);
        QFAIL("the copy was not refused");
    } catch (const Exception& e) {
        QVERIFY2(e.Message().startsWith(QStringLiteral("向表")) && e.Message().contains(QStringLiteral("\"name\""))
                     && e.Message().contains(QStringLiteral("null")),
                 qPrintable(e.Message()));
    }
    // Equal lists mean that the new table itself is gone, and not just its rows.
    QCOMPARE(Pg->TableNames(), before);

    // The connection is fit for the next copy, which takes every row.
    r.Parts = QStringLiteral("ID,NAME|3,1|,20|1,0|K_NAMES_REQUIRED|ID|0").split(u'|');
    RestructureTable(r);
    QSqlQuery q(Pg->Db());
    // count(name) skips NULLs, so 2999 against 3000 shows that the missing name arrived as NULL
    // and not as an empty string.
    QVERIFY(q.exec(QStringLiteral("SELECT count(*), count(name) FROM names_required")));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 3000);
    QCOMPARE(q.value(1).toInt(), 2999);
    QVERIFY(q.exec(QStringLiteral("DROP TABLE names_required")));
}

QTEST_GUILESS_MAIN(TstRowCopier)
#include "tst_rowcopier.moc"
