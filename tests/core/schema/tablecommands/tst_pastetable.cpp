/*
 * Copies tables with PasteTable between a local folder, SQLite files and PostgreSQL, and compares
 * names, indexes and rows read back from the target with those of the source. The setup builds
 * three source tables in the folder: ORDERS for names and progress, KINDS for exact values and
 * LINES for cancelling. A recording task service stands in for the main window, so progress can be
 * checked and a cancel triggered at a chosen row. The tests share these databases and run in the
 * order of their declaration, and some expected names depend on copies that earlier tests left
 * behind.
 */
#include "core/schema/tablecommands/PasteTable.h"
#include "core/common/constants/SharedConstants.h"
#include "core/common/db/TableCreation.h"
#include "core/common/db/TaskService.h"
#include "platform/data/AliasRegistry.h"
#include "platform/data/Connection.h"
#include "platform/data/Database.h"
#include "platform/data/Field.h"
#include "platform/data/LocalTableFile.h"
#include "platform/data/Table.h"
#include "platform/base/Exception.h"
#include "support/DbTestKit.h"
#include "support/TestPg.h"
#include "support/TestProgramFolder.h"

#include <QDir>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

namespace {

// The task service as the main window fills it in, recording the gauge and the
// status texts; Escape is "pressed" once the gauge reaches CancelAt.
class TRecordingTasks : public TTaskService {
public:
    // The object registers itself as the one task service and leaves none behind when it goes. It
    // therefore has to live around the PasteTable call, which is why the tests open a block for
    // it.
    TRecordingTasks() { SetTaskService(this); }
    ~TRecordingTasks() override { SetTaskService(nullptr); }
    void SetStatusText(const QString& text, bool) override { Texts << text; }
    void BeginTask(int maximum, const QString& text) override
    {
        ++Level;
        Maximum = maximum;
        Texts << text;
    }
    void StepTask(int position, const QString& text) override
    {
        // Position -1 carries only a text and leaves the recorded gauge where it was.
        if (position != -1)
            Position = position;
        if (!text.isEmpty())
            Texts << text;
        // The position is stored before the throw, so a test can still read how far the copy got.
        // Comparing with >= also catches a gauge that jumps past CancelAt; with CancelAt at 0
        // nothing is cancelled.
        if (CancelAt > 0 && position >= CancelAt)
            throw Exception(QStringLiteral("任务已经取消."));
    }
    void EndTask(const QString&) override { --Level; }

    // Counts begun tasks that have not ended; 0 after a paste shows that each begin had its end,
    // also after an exception.
    int Level = 0;
    // Starts at a value no row count can have, so a paste that never begins a task is noticed.
    int Maximum = -2;
    int Position = -1;
    int CancelAt = 0;
    QStringList Texts;
};

// A value as text that tells every difference: NULL from empty, all digits of a
// double, milliseconds of a time, bytes in hex.
QString Exact(const TField* f)
{
    const QVariant v = f->Value();
    // NULL is sorted out first, because the conversions below would turn it into an empty text or
    // false.
    if (v.isNull())
        return QStringLiteral("<NULL>");
    switch (f->DataType()) {
    case ftDate:
        return v.toDate().toString(Qt::ISODate);
    case ftTime:
        return v.toTime().toString(Qt::ISODateWithMs);
    case ftDateTime:
        return v.toDateTime().toString(Qt::ISODateWithMs);
    case ftBlob:
        return QString::fromLatin1(v.toByteArray().toHex());
    case ftBoolean:
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case ftFloat: case ftCurrency: case ftBCD: case ftFMTBcd: {
        // Engines differ in how a number comes (double or digits, padded to the
        // column's scale) and a table pasted back may type a currency as a decimal:
        // up to a double's precision compare the double, past it every digit.
        QString digits = v.toString();
        // Zeros are cut only after a decimal point: "1234.5000" becomes "1234.5" and "5.000"
        // becomes "5", while "1500" keeps its zeros. Text with an exponent is left alone, since
        // "1.5e-300" would otherwise shrink to "1.5e-3".
        if (digits.contains(u'.') && !digits.contains(u'e', Qt::CaseInsensitive)) {
            while (digits.endsWith(u'0'))
                digits.chop(1);
            if (digits.endsWith(u'.'))
                digits.chop(1);
        }
        qsizetype significant = 0;
        // Counts the digits before an exponent, leading zeros included. "123456789.123456" has 15
        // and is compared as a double; "12345678901234567890.123456" has 26 and is compared as
        // text.
        for (const QChar ch : digits.section(u'e', 0, 0, QString::SectionCaseInsensitiveSeps))
            significant += ch.isDigit() ? 1 : 0;
        // Seventeen significant digits are enough to tell any two different doubles apart.
        return significant > 15 ? digits : QString::number(digits.toDouble(), 'g', 17);
    }
    default:
        return v.toString();
    }
}

}

// Copying a table with its rows between a local folder and PostgreSQL: names, index
// names and rows as the target's kind wants them, every value exactly; the copy
// runs as a task with a gauge, and a cancel leaves the target database as it was.
class TstPasteTable : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void clipboardText_data();
    void clipboardText();
    // Has to run before pasteBetweenLocalAndPostgres, which expects ORDERS1 and ORDERS2 to be
    // taken in the folder.
    void pasteIntoOwnDatabaseNumbersTheName();
    void pasteBetweenLocalAndPostgres();
    void valuesArriveExactly();
    void cancelLeavesTargetUnchanged_data();
    void cancelLeavesTargetUnchanged();
    void unlistedClipboardTableIsRefused();
    void systemTablePastesIntoALocalFolder();
    void postgresIndexesGoWithTheCopy_data();
    void postgresIndexesGoWithTheCopy();
    void keylessPostgresTableIsRefusedByALocalFolder();

private:
    void MakeIndexedSource();
    std::optional<TTestPg> PgFixture;
    // Both stay empty until a test calls MakeIndexedSource; an empty Source is the sign that it
    // has not run yet.
    std::optional<TPgScratchDatabase> Source, Target;
    QStringList Rows(const QString& db, const QString& table);
    QStringList ExactRows(const QString& db, const QString& table);
    QStringList TargetState(const QString& db);
    TTestProgramFolder Folder;
    // The folder behind the alias PLOCAL. The SQLite files of PSYS and PLITE are placed in it as
    // well.
    QTemporaryDir Dir;
    // Owned by the test object as its Qt parent. It stays null when the setup ends before creating
    // it, and cleanupTestCase checks for that.
    TDatabase* Pg = nullptr;
};

void TstPasteTable::initTestCase()
{
    QVERIFY(Folder.IsValid());
    QM_REQUIRE_PG(pg);
    TAliasRegistry reg;
    reg.AddStandardAlias(QStringLiteral("PLOCAL"), Dir.path());
    reg.Add(QStringLiteral("PPG"), pg.AliasParams());
    Pg = new TDatabase(this);
    Pg->SetDatabaseName(QStringLiteral("PPG"));
    Pg->Params << QStringLiteral("user name=") + pg.User << QStringLiteral("Password=") + pg.Password;
    Pg->Open();
    Session().OpenDatabase(QStringLiteral("PLOCAL"));

    TTable t;
    t.SetDatabaseName(QStringLiteral("PLOCAL"));
    t.SetTableName(QStringLiteral("ORDERS.DB"));
    // The index lists at the end pair up by position: the blank name goes with ORDNO and gives the
    // unnamed primary index, IXCUST goes with CUST.
    CreateTableFromSpec(&t, QStringLiteral("ORDNO,CUST,AMOUNT,MEMO|3,1,6,16|,20,,|1,0,0,0| ,IXCUST|ORDNO,CUST|0,2"), true);
    // With 2500 rows the count passes two full thousands, which the status text is checked for.
    // The 40 customer names repeat, so IXCUST holds duplicates, and every third memo is empty.
    for (int i = 1; i <= 2500; ++i) {
        t.Append();
        t.Fields(0)->SetAsInteger(i);
        t.Fields(1)->SetAsString(QStringLiteral("客户%1").arg(i % 40));
        // Multiples of 1.5 up to 3750 are exact in binary, so their plain text can be compared
        // between engines.
        t.Fields(2)->SetAsFloat(i * 1.5);
        t.Fields(3)->SetAsString(i % 3 ? QStringLiteral("备注\n第二行%1").arg(i) : QString());
        t.Post();
    }
    t.Close();

    // Every kind of value a copy must keep: NULLs, empty texts, all digits.
    t.SetTableName(QStringLiteral("KINDS.DB"));
    CreateTableFromSpec(&t, QStringLiteral("ID,S,L,F,C,B,D,T,DT,BO,M,BL|3,1,25,6,7,8,9,10,11,5,16,15|,40,,,,6,,,,,,|1,0,0,0,0,0,0,0,0,0,0,0| |ID|0"), true);
    t.Open();
    t.Append();
    // The first row sets only the key and leaves the other eleven fields NULL.
    t.Fields(0)->SetAsInteger(1);
    t.Post();
    t.Append();
    t.Fields(0)->SetAsInteger(2);
    t.Fields(1)->SetAsString(QStringLiteral("中文 'q' \"d\" \\ ,;| 😀"));
    // This is 2^53 + 1, the first whole number a double cannot hold, so a copy that goes through a
    // double loses the last digit.
    t.Fields(2)->SetValue(qint64(9007199254740993));
    t.Fields(3)->SetAsFloat(0.1 + 0.2);
    t.Fields(4)->SetAsFloat(1234.5678);
    t.Fields(5)->SetAsString(QStringLiteral("123456789.123456"));
    // Day zero of OLE dates: a date that is stored as 0 there must not be taken for a missing one.
    t.Fields(6)->SetValue(QDate(1899, 12, 30));
    t.Fields(7)->SetValue(QTime(23, 59, 59, 999));
    t.Fields(8)->SetValue(QDateTime(QDate(2024, 2, 29), QTime(8, 5, 0, 7)));
    t.Fields(9)->SetAsBoolean(true);
    t.Fields(10)->SetAsString(QStringLiteral("第一行\n第二行\t'"));
    // The length is given because the data starts with a zero byte, at which a plain C string
    // would end.
    t.Fields(11)->SetValue(QByteArray("\0\1\xff'\\", 5));
    t.Post();
    t.Append();
    t.Fields(0)->SetAsInteger(3);
    // An empty text, where the first row has NULL; the copy must keep the two apart.
    t.Fields(1)->SetAsString(QStringLiteral(""));
    // The smallest 64-bit number is written as a subtraction because its positive counterpart does
    // not fit the type as a literal.
    t.Fields(2)->SetValue(qint64(-9223372036854775807LL - 1));
    t.Fields(3)->SetAsFloat(-1e-300);
    t.Fields(4)->SetAsFloat(-0.0001);
    t.Fields(5)->SetAsString(QStringLiteral("-0.000125"));
    t.Fields(6)->SetValue(QDate(9999, 12, 31));
    // Midnight is a valid time and not a null one, so it must not arrive as NULL.
    t.Fields(7)->SetValue(QTime(0, 0));
    t.Fields(8)->SetValue(QDateTime(QDate(1970, 1, 1), QTime(0, 0)));
    t.Fields(9)->SetAsBoolean(false);
    t.Fields(10)->SetAsString(QStringLiteral(""));
    t.Post();
    t.Close();

    // Enough rows that several statements run before a cancel at row 11,000.
    TFieldDefs fields;
    fields.Add(QStringLiteral("NO"), ftInteger, 0, true);
    fields.Add(QStringLiteral("TEXT"), ftString, 20);
    fields.Add(QStringLiteral("DAY"), ftDate);
    TIndexDefs indexes;
    indexes.Add(QString(), QStringLiteral("NO"), ixPrimary);
    LocalTableFile::Create(Dir.path(), QStringLiteral("LINES"), fields, indexes);
    QSqlDatabase file = OpenSqliteFile(LocalTableFile::PathOf(Dir.path(), QStringLiteral("LINES")), false, QStringLiteral("表文件"));
    // One transaction around all 12,000 inserts; otherwise SQLite would commit each row on its
    // own, which is far slower.
    file.transaction();
    {
        // The block destroys the query before the commit and the close, so no statement is left
        // open on the connection.
        QSqlQuery q(file);
        q.prepare(QStringLiteral("INSERT INTO LINES VALUES (?,?,?)"));
        for (int i = 1; i <= 12000; ++i) {
            q.addBindValue(i);
            q.addBindValue(QStringLiteral("行%1").arg(i));
            // Dates are written as ISO text, and the remainder keeps them within 900 days from the
            // start of 2020.
            q.addBindValue(QDate(2020, 1, 1).addDays(i % 900).toString(Qt::ISODate));
            QVERIFY(q.exec());
        }
    }
    file.commit();
    CloseSqlite(file);
}

void TstPasteTable::cleanupTestCase()
{
    if (!Pg)
        return;
    // The server's tables outlast the run, unlike the temporary folder. "kinds1" and "lines" are
    // normally deleted by their tests and are listed for the case that one stopped halfway.
    for (const QString& table : {QStringLiteral("orders"), QStringLiteral("kinds"), QStringLiteral("kinds1"), QStringLiteral("lines")})
        QSqlQuery(Pg->Db()).exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(table));
}

QStringList TstPasteTable::Rows(const QString& db, const QString& table)
{
    TTable t;
    t.SetDatabaseName(db);
    t.SetTableName(table);
    t.Open();
    QStringList rows;
    for (; !t.Eof(); t.Next()) {
        QStringList row;
        for (int c = 0; c < t.FieldCount(); ++c)
            row << t.Fields(c)->AsString();
        rows << row.join(u'|');
    }
    // Engines need not return rows in the same order, so the lists are sorted and only their
    // contents are compared.
    rows.sort();
    return rows;
}

QStringList TstPasteTable::ExactRows(const QString& db, const QString& table)
{
    TTable t;
    t.SetDatabaseName(db);
    t.SetTableName(table);
    t.Open();
    QStringList rows;
    for (; !t.Eof(); t.Next()) {
        QStringList row;
        // Exact takes the place of the plain text used in Rows, so that NULL and empty, or two
        // close numbers, do not look alike.
        for (int c = 0; c < t.FieldCount(); ++c)
            row << Exact(t.Fields(c));
        rows << row.join(u'|');
    }
    rows.sort();
    return rows;
}

// What a cancelled paste must not change: the tables (of this program) and, on the
// local folder, its files.
QStringList TstPasteTable::TargetState(const QString& db)
{
    // Listing all files, and not just tables, also shows a leftover side file of a cancelled copy.
    if (db == u"PLOCAL")
        return QDir(Dir.path()).entryList(QDir::Files, QDir::Name);
    // Only names containing "lines" count, in either case, so other tables in the database do not
    // matter.
    return Pg->TableNames().filter(QStringLiteral("lines"), Qt::CaseInsensitive);
}

void TstPasteTable::clipboardText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("table");
    QTest::newRow("plain") << "SAMPLE|ORDERS.DB" << true << "SAMPLE" << "ORDERS.DB";
    QTest::newRow("no bar") << "SAMPLE ORDERS" << false << "" << "";
    QTest::newRow("extra parts ignored") << "A|B|C" << true << "A" << "B";
}

void TstPasteTable::clipboardText()
{
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    QFETCH(QString, database);
    QFETCH(QString, table);
    const auto ref = ParseTableClipboardReference(text);
    QCOMPARE(bool(ref), accepted);
    if (ref) {
        QCOMPARE(ref->DatabaseName, database);
        QCOMPARE(ref->TableName, table);
        // The text is built from the parsed parts, so for "A|B|C" it is "A|B" and not the input.
        QCOMPARE(TableClipboardText(database, table), database + u'|' + table);
    }
}

void TstPasteTable::pasteBetweenLocalAndPostgres()
{
    const QStringList original = Rows(QStringLiteral("PLOCAL"), QStringLiteral("ORDERS.DB"));
    QString name;
    {
        TRecordingTasks tasks;
        // The source is spelled in lower case although the table was created as ORDERS.DB; it has
        // to be found all the same, and the copy takes the name ORDERS without the extension.
        name = PasteTable({QStringLiteral("PLOCAL"), QStringLiteral("orders.db")}, QStringLiteral("PPG"), true);
        // The gauge runs over the source's rows; the status line counts thousands.
        QCOMPARE(tasks.Maximum, 2500);
        QCOMPARE(tasks.Position, 2500);
        QVERIFY(tasks.Texts.contains(QStringLiteral("正在复制记录...")));
        QVERIFY(tasks.Texts.contains(QStringLiteral("已处理记录 2 千条...")));
        QCOMPARE(tasks.Level, 0);
    }
    QCOMPARE(name, QStringLiteral("ORDERS"));
    QCOMPARE(Rows(QStringLiteral("PPG"), QStringLiteral("orders")), original);
    // Index names for a server target: the new table name before the old index name;
    // the unnamed primary index stays unnamed (a constraint named like its table
    // would collide with the table on PostgreSQL).
    QSqlQuery q(Pg->Db());
    QVERIFY(q.exec(QStringLiteral("SELECT indexname FROM pg_indexes WHERE tablename = 'orders' ORDER BY 1")));
    QStringList indexes;
    while (q.next())
        indexes << q.value(0).toString().toUpper();
    // ORDERSIXCUST is the table name ORDERS followed by IXCUST. ORDERS_PKEY is the name PostgreSQL
    // gives a primary key that has none of its own.
    QCOMPARE(indexes, (QStringList{"ORDERS_PKEY", "ORDERSIXCUST"}));

    // And back into the folder: ORDERS, ORDERS1 and ORDERS2 are taken there; the
    // primary index is unnamed again.
    const QString back = PasteTable({QStringLiteral("PPG"), QStringLiteral("orders")}, QStringLiteral("PLOCAL"), true);
    QCOMPARE(back, QStringLiteral("orders3"));
    QCOMPARE(Rows(QStringLiteral("PLOCAL"), back), original);
    TTable t;
    t.SetDatabaseName(QStringLiteral("PLOCAL"));
    t.SetTableName(back);
    t.UpdateDefs();
    QVERIFY(t.IndexDefs().Primary());
    QVERIFY(t.IndexDefs().Primary()->Name.isEmpty());
}

void TstPasteTable::pasteIntoOwnDatabaseNumbersTheName()
{
    // The last argument, false, copies the structure without rows, which the check for an empty
    // ORDERS2 confirms below.
    QCOMPARE(PasteTable({QStringLiteral("PLOCAL"), QStringLiteral("ORDERS.DB")}, QStringLiteral("PLOCAL"), false), QStringLiteral("ORDERS1.db"));
    QCOMPARE(PasteTable({QStringLiteral("PLOCAL"), QStringLiteral("ORDERS.DB")}, QStringLiteral("PLOCAL"), false), QStringLiteral("ORDERS2.db"));
    QVERIFY(Rows(QStringLiteral("PLOCAL"), QStringLiteral("ORDERS2.DB")).isEmpty());
    TTable t;
    t.SetDatabaseName(QStringLiteral("PLOCAL"));
    t.SetTableName(QStringLiteral("ORDERS2.db"));
    t.UpdateDefs();
    QVERIFY(t.IndexDefs().Find(QStringLiteral("IXCUST")));
}

void TstPasteTable::valuesArriveExactly()
{
    // Local file -> PostgreSQL -> local file: every value as it was.
    const QStringList original = ExactRows(QStringLiteral("PLOCAL"), QStringLiteral("KINDS.DB"));
    // Guards the comparisons that follow: two empty lists would be equal as well.
    QCOMPARE(original.size(), 3);
    const QString onServer = PasteTable({QStringLiteral("PLOCAL"), QStringLiteral("KINDS.DB")}, QStringLiteral("PPG"), true);
    QCOMPARE(ExactRows(QStringLiteral("PPG"), onServer), original);
    const QString back = PasteTable({QStringLiteral("PPG"), onServer}, QStringLiteral("PLOCAL"), true);
    QCOMPARE(ExactRows(QStringLiteral("PLOCAL"), back), original);

    // Within the server, decimals keep more digits than a double holds.
    TTable t;
    t.SetDatabaseName(QStringLiteral("PPG"));
    t.SetTableName(onServer);
    t.Open();
    // Moves to the row with ID 2, whose decimal is then replaced. The check after the loop stops
    // the test if that row was not found.
    for (; !t.Eof() && t.Fields(0)->AsInteger() != 2; t.Next()) {
    }
    QVERIFY(!t.Eof());
    t.Edit();
    t.Fields(5)->SetAsString(QStringLiteral("12345678901234567890.123456"));
    t.Post();
    t.Close();
    const QStringList wide = ExactRows(QStringLiteral("PPG"), onServer);
    // Makes sure the server stored all 26 digits before the copy is compared; if both sides had
    // been rounded, they would still be equal.
    QVERIFY(wide.join(u'\n').contains(QStringLiteral("|12345678901234567890.123456|")));
    const QString copy = PasteTable({QStringLiteral("PPG"), onServer}, QStringLiteral("PPG"), true);
    QCOMPARE(ExactRows(QStringLiteral("PPG"), copy), wide);
    t.SetTableName(copy);
    // Only the second copy is removed here; the first one is left to cleanupTestCase.
    t.DeleteTable();
}

void TstPasteTable::cancelLeavesTargetUnchanged_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("cancelAt");
    QTest::newRow("local, first rows") << "PLOCAL" << 100;
    QTest::newRow("local, near the end") << "PLOCAL" << 11900;
    QTest::newRow("postgres, first rows") << "PPG" << 100;
    // By row 11,000 some inserts have already reached the server, so the cancel has to undo work
    // done and not just stop sending more.
    QTest::newRow("postgres, statements sent") << "PPG" << 11000;
}

void TstPasteTable::cancelLeavesTargetUnchanged()
{
    QFETCH(QString, target);
    QFETCH(int, cancelAt);
    const QStringList before = TargetState(target);
    {
        TRecordingTasks tasks;
        tasks.CancelAt = cancelAt;
        try {
            PasteTable({QStringLiteral("PLOCAL"), QStringLiteral("LINES.db")}, target, true);
            // QFAIL returns from the test instead of throwing a platform Exception, so the handler
            // below cannot hide it.
            QFAIL("the paste was not cancelled");
        } catch (const Exception& e) {
            QCOMPARE(e.Message(), QStringLiteral("任务已经取消."));
        }
        QCOMPARE(tasks.Maximum, 12000);
        QVERIFY(tasks.Position >= cancelAt);
        QCOMPARE(tasks.Level, 0);  // the task ended on the way out
    }
    QCOMPARE(TargetState(target), before);

    // The connection is fit for the next paste, which copies every row.
    const QString name = PasteTable({QStringLiteral("PLOCAL"), QStringLiteral("LINES.db")}, target, true);
    TTable t;
    t.SetDatabaseName(target);
    t.SetTableName(name);
    t.Open();
    QCOMPARE(t.RecordCount(), 12000);
    t.Close();
    // Takes the full copy away, so the next data row finds the target without it.
    t.DeleteTable();
}

void TstPasteTable::unlistedClipboardTableIsRefused()
{
    const QStringList before = Pg->TableNames().filter(QStringLiteral("orders"), Qt::CaseInsensitive);
    try {
        // The quote and the second statement are meant to be read as part of a table name. PLOCAL
        // lists no such table, so the paste must end with that message and leave the server's
        // tables alone.
        PasteTable({QStringLiteral("PLOCAL"), QStringLiteral("ORDERS\" ; DROP TABLE orders; --")}, QStringLiteral("PPG"), true);
        QFAIL("an unlisted table was pasted");
    } catch (const Exception& e) {
        QVERIFY(e.Message().contains(QStringLiteral("中没有表")));
    }
    QCOMPARE(Pg->TableNames().filter(QStringLiteral("orders"), Qt::CaseInsensitive), before);
}

// QM__TABLE's named primary index is its key: the copy into a folder keeps it.
void TstPasteTable::systemTablePastesIntoALocalFolder()
{
    TConnectionParams sqlite;
    sqlite.Driver = QStringLiteral("SQLITE");
    sqlite.Set(QStringLiteral("Path"), Dir.filePath(QStringLiteral("system.sqlite")));
    TAliasRegistry().Add(QStringLiteral("PSYS"), sqlite);
    EnsureSystemTable(QStringLiteral("PSYS"), STableTable, STableSpec, false);
    TTable tables;
    tables.SetDatabaseName(QStringLiteral("PSYS"));
    tables.SetTableName(STableTable);
    tables.Open();
    tables.Append();
    tables.Fields(0)->SetAsString(QStringLiteral("ORDERS"));
    tables.Fields(1)->SetAsString(QStringLiteral("订单"));
    tables.Post();
    tables.Close();
    const QString name = PasteTable({QStringLiteral("PSYS"), STableTable}, QStringLiteral("PLOCAL"), true);
    QCOMPARE(name, STableTable);
    QCOMPARE(Rows(QStringLiteral("PLOCAL"), name), Rows(QStringLiteral("PSYS"), STableTable));
    TTable copy;
    copy.SetDatabaseName(QStringLiteral("PLOCAL"));
    copy.SetTableName(name);
    copy.UpdateDefs();
    // Checks the key by its field, since the copy has to stay keyed on A1 as in the source.
    QCOMPARE(copy.IndexDefs().Primary()->Fields, QStringLiteral("A1"));
    copy.DeleteTable();
}

// In a database of its own: a primary key, a unique index, a descending index over
// two fields and an index on an expression, with two rows.
void TstPasteTable::MakeIndexedSource()
{
    PgFixture = TTestPg::Read();
    QVERIFY(PgFixture);
    Source.emplace(*PgFixture);
    Target.emplace(*PgFixture);
    QString why;
    // The index on lower(name) has an expression and no plain field, so not every target can take
    // it. sg_nokey has an index but no primary key, which the test for keyless tables needs.
    for (const char* sql : {"CREATE TABLE sg_cust (id INTEGER NOT NULL PRIMARY KEY, name VARCHAR(20), city VARCHAR(20), qty INTEGER)",
                            "CREATE UNIQUE INDEX sg_cust_uname ON sg_cust (name)",
                            "CREATE INDEX sg_cust_desc ON sg_cust (city DESC, qty DESC)",
                            "CREATE INDEX sg_cust_lower ON sg_cust (lower(name))",
                            "INSERT INTO sg_cust VALUES (1, 'a', 'x', 3), (2, 'b', 'y', 4)",
                            "CREATE TABLE sg_nokey (a INTEGER, b INTEGER)",
                            "CREATE INDEX sg_nokey_b ON sg_nokey (b)"})
        QVERIFY2(Source->Exec(QString::fromLatin1(sql), &why), qPrintable(why));
    TAliasRegistry reg;
    reg.Add(QStringLiteral("PSRC"), PgFixture->AliasParams(Source->Name));
    reg.Add(QStringLiteral("PDST"), PgFixture->AliasParams(Target->Name));
    TConnectionParams sqlite;
    sqlite.Driver = QStringLiteral("SQLITE");
    sqlite.Set(QStringLiteral("Path"), Dir.filePath(QStringLiteral("copies.sqlite")));
    reg.Add(QStringLiteral("PLITE"), sqlite);
    // Both connections are opened here with their login, because the tests pass only alias names
    // to PasteTable.
    for (const QString& alias : {QStringLiteral("PSRC"), QStringLiteral("PDST")}) {
        auto* db = new TDatabase(this);
        db->SetDatabaseName(alias);
        db->Params << QStringLiteral("user name=") + PgFixture->User << QStringLiteral("Password=") + PgFixture->Password;
        db->Open();
    }
}

void TstPasteTable::postgresIndexesGoWithTheCopy_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("indexes");
    QTest::addColumn<QStringList>("leftOut");
    // A local folder keeps the names (its primary index has none); elsewhere they are
    // formed for the new table, which here has the old one's name.
    QTest::newRow("local folder") << "PLOCAL" << "KEY ID\nSG_CUST_DESC CITY;QTY desc\nSG_CUST_UNAME NAME unique"
                                  << QStringList{"sg_cust_lower"};
    QTest::newRow("sqlite file") << "PLITE" << "KEY ID\nSG_CUST_DESC CITY;QTY desc\nSG_CUST_UNAME NAME unique"
                                 << QStringList{"sg_cust_lower"};
    // PostgreSQL can hold the expression index, so nothing is left out. Its field list is empty,
    // which is why two spaces stand before "own".
    QTest::newRow("another postgresql database")
        << "PDST" << "KEY ID\nSG_CUST_DESC CITY;QTY desc\nSG_CUST_LOWER  own\nSG_CUST_UNAME NAME unique" << QStringList();
}

void TstPasteTable::postgresIndexesGoWithTheCopy()
{
    QFETCH(QString, target);
    QFETCH(QString, indexes);
    QFETCH(QStringList, leftOut);
    // Built on first use, so either of the two tests that need it can run alone or come first.
    if (!Source)
        MakeIndexedSource();
    QStringList notCopied;
    const QString name = PasteTable({QStringLiteral("PSRC"), QStringLiteral("sg_cust")}, target, true, &notCopied);
    // Cutting at the point removes a file extension, so one comparison serves folder and server
    // targets.
    QCOMPARE(name.section(u'.', 0, 0).toLower(), QStringLiteral("sg_cust"));
    QCOMPARE(IndexSummary(target, name), indexes);
    QCOMPARE(notCopied, leftOut);
    QCOMPARE(Rows(target, name), (QStringList{"1|a|x|3", "2|b|y|4"}));
    // The engine holds the unique index.
    QVERIFY(NewRowIsRefused(target, name, 3, QStringLiteral("a")));
}

void TstPasteTable::keylessPostgresTableIsRefusedByALocalFolder()
{
    if (!Source)
        MakeIndexedSource();
    const QStringList before = TargetState(QStringLiteral("PLOCAL"));
    try {
        PasteTable({QStringLiteral("PSRC"), QStringLiteral("sg_nokey")}, QStringLiteral("PLOCAL"), true);
        QFAIL("a table without a primary key was pasted into a local folder");
    } catch (const Exception& e) {
        QCOMPARE(e.Message(), SParadoxNeedsPrimaryKey);
    }
    // The refusal must come without a trace: no file may be left from a table that was begun and
    // then given up.
    QCOMPARE(TargetState(QStringLiteral("PLOCAL")), before);
    // A server takes it as it is.
    const QString name = PasteTable({QStringLiteral("PSRC"), QStringLiteral("sg_nokey")}, QStringLiteral("PDST"), false);
    // The summary has no KEY line, so the server copy did not gain a primary key; its index is the
    // only entry.
    QCOMPARE(IndexSummary(QStringLiteral("PDST"), name), QStringLiteral("SG_NOKEY_B B"));
}

// The guiless main creates only a core application, so these tests run without a display.
QTEST_GUILESS_MAIN(TstPasteTable)
#include "tst_pastetable.moc"
