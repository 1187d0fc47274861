/*
 * Builds two tables in one temporary folder, then checks which rows a filter takes from them. ROWS
 * holds eight ordinary records, and its answers are compared with a hand-written WHERE run
 * straight on its file. ODD is filled by plain SQL, and there the filter's two ways of running are
 * compared only with each other. An answer is a list of IDs in reading order, so order counts as
 * well as content. A statement trace on the open connections shows whether SQLite tested the
 * condition. Both tables are filled before the first case, and the cases only read them.
 */
#include "platform/data/Connection.h"
#include "platform/data/Field.h"
#include "platform/data/LocalTableFile.h"
#include "platform/data/SqliteFile.h"
#include "platform/data/Table.h"
#include "platform/base/Exception.h"
#include "support/TestProgramFolder.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <sqlite3.h>

// The dataset filter language, evaluated on the rows of a local table and compared
// with what SQLite's WHERE selects from the same file: operators, like, the case
// and partial-compare options, 并且/或者, null and parentheses. Where the filter's
// null rules differ from SQL's (a null is unequal to every value), the WHERE of the
// case says so explicitly. A table's filter runs in SQLite where it has an exact SQL
// form, else row by row here (as a record filter always makes it): both ways are
// held to the same rows.
class TstFilterExpression : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void matchesSqliteWhere_data();
    void matchesSqliteWhere();
    void oddlyStoredValuesFilterAsTheyRead_data();
    void oddlyStoredValuesFilterAsTheyRead();
    void badFilterLeavesTheDataSetUnfiltered_data();
    void badFilterLeavesTheDataSetUnfiltered();

private:
    // The IDs the filter takes from a table; `rowByRow` adds a record filter that
    // takes every row, `inEngine` tells whether SQLite tested the condition.
    QStringList Filtered(const QString& filter, int options, const QString& table = QStringLiteral("ROWS"),
                         bool rowByRow = false, bool* inEngine = nullptr);
    // The IDs that a WHERE takes from ROWS, in ID order. A condition SQLite refuses gives a
    // warning and an empty list, so the caller must check for an empty answer.
    QStringList Selected(const QString& where);
    TTestProgramFolder Folder;
    // Holds both table files for the whole run. Its path serves as the database name, and the
    // folder is removed when the object goes.
    QTemporaryDir Dir;
};

// Qt Test runs this once before the cases and skips them if a check here fails. The expected
// answers depend on this exact data, so changing a value can alter several cases.
void TstFilterExpression::initTestCase()
{
    TFieldDefs fields;
    fields.Add(QStringLiteral("ID"), ftInteger);
    fields.Add(QStringLiteral("NAME"), ftString, 20);
    fields.Add(QStringLiteral("QTY"), ftInteger);
    fields.Add(QStringLiteral("PRICE"), ftFloat);
    fields.Add(QStringLiteral("DAY"), ftDate);
    fields.Add(QStringLiteral("NOTE"), ftString, 20);
    LocalTableFile::Create(Dir.path(), QStringLiteral("ROWS"), fields, TIndexDefs());
    TTable t;
    t.SetDatabaseName(Dir.path());
    t.SetTableName(QStringLiteral("ROWS"));
    t.Open();
    // A null pointer or an empty QVariant stands for a null field: texts and dates are then left
    // unset, while numbers are set to the empty value.
    struct TRow {
        const char* Name;
        QVariant Qty, Price;
        const char* Day;
        const char* Note;
    };
    {
        // Values written past the fields' rules, as another program may leave them.
        TFieldDefs odd;
        odd.Add(QStringLiteral("ID"), ftInteger);
        odd.Add(QStringLiteral("NAME"), ftString, 20);
        odd.Add(QStringLiteral("QTY"), ftLargeint);
        odd.Add(QStringLiteral("PRICE"), ftFloat);
        LocalTableFile::Create(Dir.path(), QStringLiteral("ODD"), odd, TIndexDefs());
        QSqlDatabase db = OpenSqliteFile(LocalTableFile::PathOf(Dir.path(), QStringLiteral("ODD")), false, QStringLiteral("表"));
        {
            // The query has a scope of its own so that its statement is gone before the connection
            // is closed.
            QSqlQuery q(db);
            // The words in QTY and PRICE stay texts because SQLite keeps what it cannot convert to
            // the column's type. The two long integers are 2^53 + 1 and 2^53; as doubles both
            // become 9007199254740992.
            for (const char* values : {"1, 'a*b', 7, 2.5", "2, '[x]', 'many', 3", "3, 'q?', 9007199254740993, NULL",
                                       "4, '名称一', 9007199254740992, 1.5", "5, '12-3', NULL, 'dear'",
                                       "6, 42, 5, 2", "7, '[*]', 100, 8.25", "8, NULL, 'x', NULL"})
                QVERIFY2(q.exec(QStringLiteral("INSERT INTO ODD (ID, NAME, QTY, PRICE) VALUES (%1)").arg(QString::fromUtf8(values))),
                         qPrintable(q.lastError().text()));
        }
        CloseSqlite(db);
    }
    // Several values sit exactly on the limits used by the cases: QTY 2 and 30, PRICE 1.5, 5.0 and
    // 8.0, and the days 2024-02-01 and 2024-03-01. An operator that wrongly includes or excludes
    // its limit therefore changes the answer.
    const QList<TRow> rows = {
        {"apple", 5, 1.5, "2024-01-05", "红"},       {"Apple pie", 12, 8.0, "2024-02-01", nullptr},
        {"梨", 7, 2.5, "2024-03-01", "黄"},          {"O'Neil", QVariant(), 3.0, "2024-02-15", "x"},
        {"apricot", 2, 0.5, nullptr, "APPLE"},       {nullptr, 0, QVariant(), "2023-12-31", nullptr},
        {"Banana", 30, 2.5, "2024-01-31", "b_n"},    {"ap", 5, 5.0, "2024-02-01", "ap"},
    };
    int id = 0;
    for (const TRow& r : rows) {
        t.Append();
        t.FieldByName(QStringLiteral("ID"))->SetAsInteger(++id);
        if (r.Name)
            t.FieldByName(QStringLiteral("NAME"))->SetAsString(QString::fromUtf8(r.Name));
        t.FieldByName(QStringLiteral("QTY"))->SetValue(r.Qty);
        t.FieldByName(QStringLiteral("PRICE"))->SetValue(r.Price);
        if (r.Day)
            t.FieldByName(QStringLiteral("DAY"))->SetValue(QDate::fromString(QString::fromLatin1(r.Day), Qt::ISODate));
        if (r.Note)
            t.FieldByName(QStringLiteral("NOTE"))->SetAsString(QString::fromUtf8(r.Note));
        t.Post();
    }
}

namespace {
// Global because the trace callback is a plain function and is registered without a context
// pointer.
int EngineRuns = 0;
// For a statement trace the last argument is the SQL text. Only statements containing qm_filter
// count, so the table's other reads do not pass for a filter run by SQLite.
int CountEngineRuns(unsigned, void*, void*, void* sql)
{
    if (QByteArray(static_cast<const char*>(sql)).contains("qm_filter"))
        ++EngineRuns;
    return 0;
}
}  // namespace

QStringList TstFilterExpression::Filtered(const QString& filter, int options, const QString& table, bool rowByRow,
                                          bool* inEngine)
{
    TTable t;
    t.SetDatabaseName(Dir.path());
    t.SetTableName(table);
    t.Open();
    // Every connection on the table's file reports the statements it runs.
    const QString file = LocalTableFile::PathOf(Dir.path(), table);
    // The table must be open by now, since its connection would otherwise not be found. The name
    // of that connection is not known here, so open connections are matched by file; passing false
    // keeps the lookup from opening a closed one.
    for (const QString& name : QSqlDatabase::connectionNames()) {
        const QSqlDatabase db = QSqlDatabase::database(name, false);
        if (db.isOpen() && QFileInfo(db.databaseName()) == QFileInfo(file))
            sqlite3_trace_v2(SqliteHandle(db), SQLITE_TRACE_STMT, CountEngineRuns, nullptr);
    }
    // Reset after opening and before the filter is set, so a count left by an earlier call cannot
    // leak into this one.
    EngineRuns = 0;
    if (rowByRow)
        t.SetOnFilterRecord([](TDataSet*) { return true; });
    t.SetFilterOptions(options);
    t.SetFilter(filter);
    t.SetFiltered(true);
    // Read before the rows are walked: the flag covers only the statements run while the filter
    // was being set and switched on.
    if (inEngine)
        *inEngine = EngineRuns > 0;
    QStringList ids;
    for (t.First(); !t.Eof(); t.Next())
        ids << t.FieldByName(QStringLiteral("ID"))->AsString();
    return ids;
}

// Reads the file through a separate connection, without the dataset, so the expected rows do not
// depend on the code under test.
QStringList TstFilterExpression::Selected(const QString& where)
{
    QSqlDatabase db = OpenSqliteFile(LocalTableFile::PathOf(Dir.path(), QStringLiteral("ROWS")), false, QStringLiteral("表"));
    QStringList ids;
    {
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("SELECT ID FROM ROWS WHERE %1 ORDER BY ID").arg(where)))
            qWarning() << q.lastError().text();
        while (q.next())
            ids << q.value(0).toString();
    }
    CloseSqlite(db);
    return ids;
}

void TstFilterExpression::matchesSqliteWhere_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<int>("options");
    QTest::addColumn<QString>("where");
    QTest::addColumn<bool>("inEngine");
    // With this option a trailing * is an ordinary character; cases with options 0 let it stand
    // for any ending.
    const int exact = foNoPartialCompare;
    const int ci = foNoPartialCompare | foCaseInsensitive;
    QTest::newRow("=") << "QTY = 5" << exact << "QTY = 5" << true;
    // Takes 2, 3, 4, 5, 6 and 7; row 4 has no QTY, and SQL's own <> would drop it.
    QTest::newRow("<> keeps nulls") << "QTY <> 5" << exact << "QTY <> 5 OR QTY IS NULL" << true;
    QTest::newRow("> < >= <=") << "QTY > 2 and QTY < 30 and PRICE >= 1.5 and PRICE <= 5"
                               << exact << "QTY > 2 AND QTY < 30 AND PRICE >= 1.5 AND PRICE <= 5" << true;
    QTest::newRow("并且 as and") << "PRICE >= 2.5 并且 QTY < 10" << exact << "PRICE >= 2.5 AND QTY < 10" << true;
    QTest::newRow("或者 as or") << "NAME = 'apple' 或者 NAME = '梨'" << exact << "NAME = 'apple' OR NAME = '梨'" << true;
    // Row 1 (QTY 5, PRICE 1.5) proves that "and" binds tighter: the answer is 1, 3, 8, while
    // reading from left to right would give only 3 and 8.
    QTest::newRow("typed and/or still work, any case") << "QTY = 5 OR QTY = 7 AND PRICE > 2" << exact
                                                        << "QTY = 5 OR (QTY = 7 AND PRICE > 2)" << true;
    QTest::newRow("text compares with case") << "NAME = 'apple' or NAME = 'APPLE PIE'" << exact << "NAME = 'apple'" << true;
    QTest::newRow("case option off") << "NAME = 'APPLE'" << ci << "NAME = 'APPLE' COLLATE NOCASE" << false;
    QTest::newRow("text order") << "NAME >= 'an' and NAME < 'b'" << exact << "NAME >= 'an' AND NAME < 'b'" << false;
    QTest::newRow("like %, case kept") << "NAME like 'ap%'" << exact << "NAME GLOB 'ap*'" << true;
    QTest::newRow("like %, case ignored") << "NAME like 'AP%'" << ci << "NAME LIKE 'AP%'" << false;
    QTest::newRow("like _") << "NAME like '_pple'" << exact << "NAME GLOB '?pple'" << false;
    QTest::newRow("not like") << "NAME not like '%p%'" << exact << "NAME NOT GLOB '*p*'" << true;
    QTest::newRow("like in the middle") << "NOTE like 'b_n'" << exact << "NOTE GLOB 'b?n'" << false;
    QTest::newRow("is null") << "NOTE is null" << exact << "NOTE IS NULL" << true;
    QTest::newRow("is not null") << "NAME is not null" << exact << "NAME IS NOT NULL" << true;
    QTest::newRow("= null") << "PRICE = null" << exact << "PRICE IS NULL" << true;
    // A comparison with a null is false in the filter, so "not" makes it true; in SQL it stays
    // null, hence the added IS NULL. The answer is 1, 5, 8.
    QTest::newRow("not and parentheses") << "not (QTY > 5) and (PRICE < 2 or NAME = 'ap')" << exact
                                         << "(NOT (QTY > 5) OR QTY IS NULL) AND (PRICE < 2 OR NAME = 'ap')" << true;
    QTest::newRow("partial compare with *") << "NAME = 'ap*'" << 0 << "NAME GLOB 'ap*'" << true;
    // Ignoring case adds row 2, "Apple pie", to the 1, 5, 8 of the case above.
    QTest::newRow("partial compare ignoring case") << "NAME = 'AP*'" << int(foCaseInsensitive) << "NAME LIKE 'AP%'" << false;
    QTest::newRow("no partial compare: * is a character") << "NAME = 'ap*'" << exact << "NAME = 'ap*'" << true;
    QTest::newRow("dates") << "DAY >= '2024-02-01' and DAY < '2024-03-01'" << exact
                           << "DAY >= '2024-02-01' AND DAY < '2024-03-01'" << false;
    QTest::newRow("doubled quote") << "NAME = 'O''Neil'" << exact << "NAME = 'O''Neil'" << true;
    QTest::newRow("double-quoted text") << "NOTE = \"APPLE\"" << exact << "NOTE = 'APPLE'" << true;
    QTest::newRow("field against field") << "QTY > PRICE" << exact << "QTY > PRICE" << false;
    // Turning a constant-first comparison round must also turn its operator: 8 < PRICE means PRICE
    // > 8, which no row meets, so only 1 and 8 remain through QTY. Keeping the < would let in row
    // 3, for one.
    QTest::newRow("bracketed names, constant first") << "5 = [QTY] or 8 < [PRICE]" << exact << "5 = QTY OR 8 < PRICE" << true;
    QTest::newRow("number against text") << "QTY = '7'" << exact << "QTY = 7" << true;
    QTest::newRow("empty filter keeps every row") << "" << exact << "1" << true;
}

void TstFilterExpression::matchesSqliteWhere()
{
    QFETCH(QString, filter);
    QFETCH(int, options);
    QFETCH(QString, where);
    QFETCH(bool, inEngine);
    const QStringList expected = Selected(where);
    // An empty list may mean that the WHERE itself failed, and an equally empty filter result
    // would then pass. Only the case where * is a plain character may rightly find nothing.
    QVERIFY(!expected.isEmpty() || where == u"NAME = 'ap*'");
    bool engine = false;
    QCOMPARE(Filtered(filter, options, QStringLiteral("ROWS"), false, &engine), expected);
    QCOMPARE(engine, inEngine);
    // The same filter again with a record filter that takes every row: the answer must stay the
    // same, and SQLite must not have tested the condition.
    QCOMPARE(Filtered(filter, options, QStringLiteral("ROWS"), true, &engine), expected);
    QVERIFY(!engine);
}

// Values SQLite holds in another form than their field reads them (a text in a
// number field, integers beyond the doubles' exact range), texts holding GLOB's own
// signs, and Chinese patterns with case ignored: the engine's answer is the row by
// row one, and the rows it cannot judge are judged here.
void TstFilterExpression::oddlyStoredValuesFilterAsTheyRead_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<int>("options");
    const int exact = foNoPartialCompare;
    const int ci = foNoPartialCompare | foCaseInsensitive;
    // SQLite sorts any text above any number, so a bare QTY > 5 would take 'many' and 'x' without
    // regard to what the field reads from them.
    QTest::newRow("number field holding a text") << "QTY > 5" << exact;
    QTest::newRow("<> with a text among numbers") << "QTY <> 5" << exact;
    QTest::newRow("not over a text") << "not (QTY < 100)" << exact;
    // Compared as doubles, rows 3 and 4 would both pass, since 2^53 + 1 rounds to 2^53; compared
    // as integers, only row 3 passes on these two values.
    QTest::newRow("beyond 2^53") << "QTY >= 9007199254740993" << exact;
    QTest::newRow("float field") << "PRICE > 2 or PRICE is null" << exact;
    // Used unescaped as a GLOB pattern, '[x]' would match the single letter x and not the stored
    // text, and 'q?' would match q followed by any character.
    QTest::newRow("GLOB signs as text") << "NAME = 'a*b' or NAME = '[x]' or NAME = 'q?'" << exact;
    QTest::newRow("partial compare on a GLOB sign") << "NAME = '[*'" << 0;
    QTest::newRow("like on GLOB signs") << "NAME like '%[%' or NAME like '%?'" << exact;
    QTest::newRow("Chinese like, case ignored") << "NAME like '%名%'" << ci;
    QTest::newRow("ASCII signs, case ignored") << "NAME = '12-3'" << ci;
    QTest::newRow("like on a number in a text field") << "NAME like '4%'" << exact;
    QTest::newRow("is null over a text in a number field") << "QTY is null or QTY = null" << exact;
}

void TstFilterExpression::oddlyStoredValuesFilterAsTheyRead()
{
    QFETCH(QString, filter);
    QFETCH(int, options);
    const QStringList rowByRow = Filtered(filter, options, QStringLiteral("ODD"), true);
    // No WHERE gives the expected rows here, so two empty answers would agree without proving
    // anything.
    QVERIFY(!rowByRow.isEmpty());
    QCOMPARE(Filtered(filter, options, QStringLiteral("ODD")), rowByRow);
}

void TstFilterExpression::badFilterLeavesTheDataSetUnfiltered_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("reason");
    QTest::newRow("operand missing") << "QTY >" << "条件不完整";
    QTest::newRow("open quote") << "NAME = 'x" << "引号不配对";
    QTest::newRow("open parenthesis") << "(QTY > 1" << "括号不配对";
    QTest::newRow("unknown field") << "NOPE = 1" << "字段 [NOPE] 没有找到";
    QTest::newRow("no operator") << "QTY 5" << "不认识的运算符 [5]";
    QTest::newRow("connector without condition") << "QTY = 1 并且" << "条件不完整";
    QTest::newRow("stray symbol") << "QTY = 1 ; drop" << "不认识的符号 [;]";
}

void TstFilterExpression::badFilterLeavesTheDataSetUnfiltered()
{
    QFETCH(QString, filter);
    QFETCH(QString, reason);
    TTable t;
    t.SetDatabaseName(Dir.path());
    t.SetTableName(QStringLiteral("ROWS"));
    t.Open();
    // Stands outside the try because a bad condition is expected to be accepted here and refused
    // only when filtering is switched on.
    t.SetFilter(filter);
    QString message;
    try {
        t.SetFiltered(true);
    } catch (const Exception& e) {
        // If nothing is thrown the message stays empty and the comparison below fails, so no
        // separate failure call is needed.
        message = e.Message();
    }
    QCOMPARE(message, QStringLiteral("筛选条件 [%1] 无效: %2.").arg(filter, reason));
    // The refused switch must leave no trace: the flag is off again and the eight records of ROWS
    // are still counted.
    QVERIFY(!t.Filtered());
    QCOMPARE(t.RecordCount(), 8);
}

QTEST_GUILESS_MAIN(TstFilterExpression)
#include "tst_filterexpression.moc"
