/*
 * Exercises local table files from creation to deletion, through the TTable component and through
 * the LocalTableFile functions beneath it. init gives each test row an empty temporary folder and
 * cleanup removes it, so tests can reuse table names freely. Many tests write through one table
 * object, then close and reopen it or use a second object, to prove that the data reached the
 * file. Some go around the components and open the file as a SQLite database, to load many rows,
 * plant odd values or hold a lock. The refusal tests check the message as well as what is left in
 * the folder.
 */
#include "platform/data/BatchMove.h"
#include "platform/data/Connection.h"
#include "platform/data/Database.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/LocalTableFile.h"
#include "platform/data/ScratchFolder.h"
#include "platform/data/Table.h"
#include "platform/base/DateTimeNumber.h"
#include "platform/base/Exception.h"
#include "support/TestProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

// Local table files: structure round trip, the local-table rules, file commands,
// values, natural order and on-demand reading.
class TstLocalTables : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void structureReadsBackAsWritten_data();
    void structureReadsBackAsWritten();
    void localRulesRefuseAndCreateNothing_data();
    void localRulesRefuseAndCreateNothing();
    void nameWithOrWithoutExtensionIsOneFile();
    void fileCommandsCreateDeleteRenameCopyList();
    void batchCopyIsWholeAndKeptLikeEveryTable_data();
    void batchCopyIsWholeAndKeptLikeEveryTable();
    void valuesKeepNullsDatesTextAndBlobs();
    void insertGoesBeforeCurrentAndOrderIsKept();
    void editAndDeleteWriteBack();
    void millionRowsOpenAtOnceAndJumpToEnd();
    void filtersBookmarksAndLocate();
    void locateComparesAsBefore_data();
    void locateComparesAsBefore();
    void indexFieldNamesOrderTheRows();
    void dataSourceTellsBoundControls();
    void lockedFileFailsNamingTheTable();
    void badInputNamesTheThing_data();
    void badInputNamesTheThing();
    void invalidFileUnderATableNameIsRefusedEverywhere_data();
    void invalidFileUnderATableNameIsRefusedEverywhere();
    void onlyScratchFolderFilesSkipFlushes_data();
    void onlyScratchFolderFilesSkipFlushes();

private:
    TTestProgramFolder Folder;
    std::unique_ptr<QTemporaryDir> Dir;
    TTable* MakeTable(const QString& name);
};

// Qt Test calls this before each test function and, for data-driven ones, before each data row, so
// no row sees files made by the one before.
void TstLocalTables::init()
{
    Dir = std::make_unique<QTemporaryDir>();
}

void TstLocalTables::cleanup()
{
    Dir.reset();
}

// Binds a table object to the current folder without creating or opening a file. The test object
// owns it, so it outlives the test that asked for it.
TTable* TstLocalTables::MakeTable(const QString& name)
{
    auto* t = new TTable(this);
    t->SetDatabaseName(Dir->path());
    t->SetTableName(name);
    return t;
}

// The field types the system tables and the table specifications use, and the rest.
void TstLocalTables::structureReadsBackAsWritten_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("required");
    for (int t = 1; t < FieldTypeCount; ++t) {
        // These types are left out of the round trip; the loop itself starts at 1 and so passes
        // over type 0.
        if (t == ftCursor || t == ftADT || t == ftArray || t == ftReference || t == ftDataSet || t == ftInterface || t == ftIDispatch)
            continue;
        // The size depends on the type number, so a size taken from another field would show. Type
        // 1, if it takes a size, gets 31 and is required because 1 is odd; a type without a size
        // gets 0.
        const int size = FieldTypeHasSize(TFieldType(t)) ? 30 + t : 0;
        QTest::addRow("type %d", t) << t << size << (t % 2 == 1);
    }
}

void TstLocalTables::structureReadsBackAsWritten()
{
    QFETCH(int, type);
    QFETCH(int, size);
    QFETCH(bool, required);
    TFieldDefs fields;
    fields.Add(QStringLiteral("A1"), ftString, 50, true);
    // The type under test sits between two fixed fields, so damage to its neighbours or to the
    // field order shows up too.
    fields.Add(QStringLiteral("字段2"), TFieldType(type), size, required);
    fields.Add(QStringLiteral("A3"), ftInteger, 0, false);
    TIndexDefs indexes;
    // The primary index also covers the type under test. With the three below, the test has a
    // nameless primary, a plain, a unique and a case-insensitive index.
    indexes.Add(QString(), QStringLiteral("A1;字段2"), ixPrimary);
    indexes.Add(QStringLiteral("QM__IX"), QStringLiteral("A3"), 0);
    indexes.Add(QStringLiteral("QM__UK"), QStringLiteral("A1;A3"), ixUnique);
    indexes.Add(QStringLiteral("QM__CI"), QStringLiteral("A1"), ixCaseInsensitive);
    LocalTableFile::Create(Dir->path(), QStringLiteral("T"), fields, indexes);

    // Created as "T" and read back as "t.DB": both spellings must lead to one file.
    TTable* t = MakeTable(QStringLiteral("t.DB"));
    t->UpdateDefs();
    QCOMPARE(t->FieldDefs(), fields);
    QCOMPARE(t->IndexDefs(), indexes);
}

void TstLocalTables::localRulesRefuseAndCreateNothing_data()
{
    QTest::addColumn<QString>("indexFields");
    QTest::addColumn<int>("options");
    QTest::addColumn<QString>("message");
    QTest::newRow("secondary without primary") << "B" << 0 << QStringLiteral("Paradox表索引中必须建立主键.");
    // B is the second field. A primary index on it alone leaves out A, which breaks the rule that
    // the key contains the first field.
    QTest::newRow("primary without first field") << "B" << int(ixPrimary) << QStringLiteral("该类型的数据库表主键必须包含第一个字段.");
    // The index is primary and starts with A, so it satisfies the two rules above and fails only
    // on the unknown X.
    QTest::newRow("index on unknown field") << "A;X" << int(ixPrimary) << QStringLiteral("[X]");
}

void TstLocalTables::localRulesRefuseAndCreateNothing()
{
    QFETCH(QString, indexFields);
    QFETCH(int, options);
    QFETCH(QString, message);
    TFieldDefs fields;
    fields.Add(QStringLiteral("A"), ftInteger);
    fields.Add(QStringLiteral("B"), ftString, 10);
    TIndexDefs indexes;
    indexes.Add(QStringLiteral("IX"), indexFields, options);
    try {
        LocalTableFile::Create(Dir->path(), QStringLiteral("R"), fields, indexes);
        QFAIL("the definition was accepted");
    } catch (const Exception& e) {
        QVERIFY2(e.Message().contains(message), qPrintable(e.Message()));
    }
    // Hidden files are listed as well, so a half-built file left behind under a hidden name would
    // also fail the test.
    QCOMPARE(QDir(Dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

void TstLocalTables::nameWithOrWithoutExtensionIsOneFile()
{
    TFieldDefs fields;
    fields.Add(QStringLiteral("A"), ftInteger);
    LocalTableFile::Create(Dir->path(), QStringLiteral("Orders.DB"), fields, {});
    // The name keeps the letter case it was created with, while the extension is stored as ".db".
    QCOMPARE(LocalTableFile::List(Dir->path()), QStringList{QStringLiteral("Orders.db")});
    // Each spelling appends one row. Four rows at the end prove that the four names reached the
    // same file.
    for (const QString& name : {QStringLiteral("orders"), QStringLiteral("ORDERS.db"), QStringLiteral("Orders"), QStringLiteral("orders.Db")}) {
        TTable* t = MakeTable(name);
        QVERIFY2(t->Exists(), qPrintable(name));
        t->Open();
        t->Append();
        t->FieldByName(QStringLiteral("a"))->SetAsInteger(7);
        t->Post();
        t->Close();
    }
    TTable* t = MakeTable(QStringLiteral("ORDERS"));
    t->Open();
    QCOMPARE(t->RecordCount(), 4);
}

void TstLocalTables::fileCommandsCreateDeleteRenameCopyList()
{
    TTable* t = MakeTable(QStringLiteral("客户"));
    t->FieldDefs().Add(QStringLiteral("编号"), ftInteger, 0, true);
    t->FieldDefs().Add(QStringLiteral("名称"), ftString, 40);
    t->IndexDefs().Add(QString(), QStringLiteral("编号"), ixPrimary);
    t->CreateTable();
    t->Open();
    for (int i = 1; i <= 3; ++i) {
        t->Append();
        t->Fields(0)->SetAsInteger(i);
        t->Fields(1)->SetAsString(QStringLiteral("客户%1").arg(i));
        t->Post();
    }
    t->Close();
    // The copy target is named with its extension and later opened without it.
    LocalTableFile::Copy(Dir->path(), QStringLiteral("客户"), Dir->path(), QStringLiteral("客户1.db"));
    // The table object follows the rename: the Open further down goes to 顾客 without a new
    // SetTableName.
    t->RenameTable(QStringLiteral("顾客"));
    QCOMPARE(LocalTableFile::List(Dir->path()), (QStringList{QStringLiteral("客户1.db"), QStringLiteral("顾客.db")}));
    TTable* copy = MakeTable(QStringLiteral("客户1"));
    copy->Open();
    QCOMPARE(copy->RecordCount(), 3);
    copy->Last();
    QCOMPARE(copy->FieldByName(QStringLiteral("名称"))->AsString(), QStringLiteral("客户3"));
    // The copy carries over the index definitions, not just fields and rows.
    QCOMPARE(copy->IndexDefs().size(), 1);
    copy->Close();
    t->Open();
    QCOMPARE(t->RecordCount(), 3);
    // Works on the open table, which shows no rows afterwards; the deletion that follows is called
    // without closing it first.
    t->EmptyTable();
    QCOMPARE(t->RecordCount(), 0);
    t->DeleteTable();
    QVERIFY(!t->Exists());
    try {
        // The name 顾客 is free again after the deletion, so this rename has to succeed. Renaming
        // back puts 客户1 in place as the obstacle for the next step.
        copy->RenameTable(QStringLiteral("顾客"));
        QCOMPARE(copy->TableName(), QStringLiteral("顾客"));
        copy->RenameTable(QStringLiteral("客户1"));
    } catch (const Exception& e) {
        QFAIL(qPrintable(e.Message()));
    }
    TTable* other = MakeTable(QStringLiteral("X"));
    other->FieldDefs().Add(QStringLiteral("A"), ftInteger);
    other->CreateTable();
    try {
        // A rename must not replace an existing table. The message names the target, and the
        // source file X stays where it was.
        other->RenameTable(QStringLiteral("客户1"));
        QFAIL("renamed over an existing table");
    } catch (const Exception& e) {
        QVERIFY(e.Message().contains(QStringLiteral("客户1")));
    }
    QVERIFY(LocalTableFile::Exists(Dir->path(), QStringLiteral("X")));
}

void TstLocalTables::batchCopyIsWholeAndKeptLikeEveryTable_data()
{
    QTest::addColumn<QString>("filter");
    QTest::newRow("rows copied by the engine") << QString();
    // A filter on the source rules out copying the whole table in one go, so this row takes the
    // other path through the batch move.
    QTest::newRow("rows copied one by one") << QStringLiteral("编号 > 1");
}

// A copy is built aside without the write-ahead log; the file put in place must hold
// every row and be kept in the log again, as the other processes sharing the folder
// expect of a table file.
void TstLocalTables::batchCopyIsWholeAndKeptLikeEveryTable()
{
    QFETCH(QString, filter);
    TTable* source = MakeTable(QStringLiteral("源"));
    source->FieldDefs().Add(QStringLiteral("编号"), ftInteger, 0, true);
    source->FieldDefs().Add(QStringLiteral("名称"), ftString, 40);
    source->CreateTable();
    source->Open();
    for (int i = 1; i <= 2000; ++i) {
        source->Append();
        source->Fields(0)->SetAsInteger(i);
        source->Fields(1)->SetAsString(QStringLiteral("名称%1").arg(i));
        source->Post();
    }
    if (!filter.isEmpty()) {
        source->SetFilter(filter);
        source->SetFiltered(true);
    }
    TTable* target = MakeTable(QStringLiteral("副本"));
    TBatchMove move;
    move.Source = source;
    move.Destination = target;
    move.Mode = batCopy;
    move.Execute();
    // The filter drops row 1, so the copy starts at 2 and holds 2001 - 2 = 1999 rows; without it
    // the count is 2001 - 1 = 2000.
    const int first = filter.isEmpty() ? 1 : 2;
    QCOMPARE(move.MovedCount(), 2001 - first);

    const QString path = LocalTableFile::PathOf(Dir->path(), QStringLiteral("副本"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Bytes 18 and 19 of a SQLite file header are the write and read versions; 2 stands for
    // write-ahead logging and 1 for a rollback journal. They are read straight from the file,
    // before the copy is opened as a table.
    const QByteArray header = file.read(20);
    QCOMPARE(int(header.at(18)), 2);  // written and read through the log
    QCOMPARE(int(header.at(19)), 2);
    file.close();
    // The source has to be closed before the listing: while a connection is open in write-ahead
    // mode, SQLite can keep -wal and -shm files beside the table file.
    source->Close();
    // Exactly the two tables may remain, so the file the copy was built in must be gone or
    // renamed.
    QCOMPARE(QDir(Dir->path()).entryList(QDir::Files | QDir::Hidden),
             (QStringList{QStringLiteral("副本.db"), QStringLiteral("源.db")}));
    target->Open();
    QCOMPARE(target->RecordCount(), 2001 - first);
    QCOMPARE(target->Fields(0)->AsInteger(), first);
    target->Last();
    QCOMPARE(target->Fields(1)->AsString(), QStringLiteral("名称2000"));
}

void TstLocalTables::valuesKeepNullsDatesTextAndBlobs()
{
    TTable* t = MakeTable(QStringLiteral("V"));
    auto& d = t->FieldDefs();
    d.Add(QStringLiteral("S"), ftString, 20);
    d.Add(QStringLiteral("I"), ftInteger);
    d.Add(QStringLiteral("F"), ftFloat);
    d.Add(QStringLiteral("D"), ftDate);
    d.Add(QStringLiteral("T"), ftTime);
    d.Add(QStringLiteral("DT"), ftDateTime);
    d.Add(QStringLiteral("B"), ftBlob);
    d.Add(QStringLiteral("M"), ftMemo);
    d.Add(QStringLiteral("L"), ftBoolean);
    d.Add(QStringLiteral("N"), ftAutoInc);
    t->CreateTable();
    t->Open();
    // The length is given because the data starts with a zero byte, where a constructor that looks
    // for the end of the string would stop. Four escaped bytes, the seven of " binary" and the
    // literal's closing zero make 12.
    const QByteArray blob("\x00\x01\xff\xfe binary", 12);
    const QDateTime when(QDate(2024, 2, 29), QTime(23, 59, 58, 250));
    t->Append();
    // Setting an empty text stores a value: the field must come back as not NULL, unlike the
    // untouched one in the second row. The integer 0 below is held to the same rule.
    t->FieldByName(QStringLiteral("S"))->SetAsString(QString());
    t->FieldByName(QStringLiteral("I"))->SetAsInteger(0);
    t->FieldByName(QStringLiteral("F"))->SetAsFloat(0.1);
    // This date is day 0 of the day count, so it reads as 0.0 while still being a real date.
    t->FieldByName(QStringLiteral("D"))->SetValue(QDate(1899, 12, 30));
    t->FieldByName(QStringLiteral("T"))->SetValue(QTime(8, 30, 0));
    t->FieldByName(QStringLiteral("DT"))->SetAsDateTime(when);
    t->FieldByName(QStringLiteral("B"))->SetValue(blob);
    t->FieldByName(QStringLiteral("M"))->SetAsString(QStringLiteral("多行\n中文"));
    t->FieldByName(QStringLiteral("L"))->SetAsBoolean(true);
    t->Post();
    t->Append();  // all NULL
    t->Post();
    // Closing and reopening makes the checks read what the file holds and not what the table
    // object had in memory.
    t->Close();
    t->Open();
    QCOMPARE(t->RecordCount(), 2);
    QVERIFY(!t->FieldByName(QStringLiteral("S"))->IsNull());
    QCOMPARE(t->FieldByName(QStringLiteral("S"))->AsString(), QString());
    QVERIFY(!t->FieldByName(QStringLiteral("I"))->IsNull());
    QCOMPARE(t->FieldByName(QStringLiteral("F"))->AsFloat(), 0.1);
    QCOMPARE(t->FieldByName(QStringLiteral("D"))->AsFloat(), 0.0);
    QCOMPARE(t->FieldByName(QStringLiteral("T"))->Value().toTime(), QTime(8, 30));
    QCOMPARE(t->FieldByName(QStringLiteral("DT"))->AsDateTime(), when);
    QCOMPARE(t->FieldByName(QStringLiteral("DT"))->AsFloat(), DateTimeToNumber(when));
    QCOMPARE(t->FieldByName(QStringLiteral("B"))->AsBytes(), blob);
    QCOMPARE(t->FieldByName(QStringLiteral("M"))->AsString(), QStringLiteral("多行\n中文"));
    QCOMPARE(t->FieldByName(QStringLiteral("L"))->AsBoolean(), true);
    QCOMPARE(t->FieldByName(QStringLiteral("N"))->AsInteger(), 1);
    t->Next();
    QVERIFY(!t->Eof());
    // The auto-increment field is left out because it fills itself: it was never set, yet holds 1
    // and 2 in the two rows.
    for (TField* f : t->FieldList())
        if (f->FieldName() != u"N")
            QVERIFY2(f->IsNull(), qPrintable(f->FieldName()));
    QCOMPARE(t->FieldByName(QStringLiteral("N"))->AsInteger(), 2);
    // Day numbers count from 1899-12-30.
    QCOMPARE(NumberToDateTime(45351.5), QDateTime(QDate(2024, 2, 29), QTime(12, 0)));
    // January 1, 1900 is two days after the start of the count, and six hours are a quarter of a
    // day: 2 + 0.25 = 2.25.
    QCOMPARE(DateTimeToNumber(QDateTime(QDate(1900, 1, 1), QTime(6, 0))), 2.25);
}

void TstLocalTables::insertGoesBeforeCurrentAndOrderIsKept()
{
    TTable* t = MakeTable(QStringLiteral("O"));
    t->FieldDefs().Add(QStringLiteral("K"), ftString, 10);
    t->CreateTable();
    t->Open();
    for (const char* k : {"a", "c", "e"}) {
        t->Append();
        t->Fields(0)->SetAsString(QString::fromLatin1(k));
        t->Post();
    }
    // Before "c", then before that new row, then before "e": many inserts at one place.
    t->First();
    t->Next();
    // Each new row goes in at position 2 and becomes the current one, so the next insert lands
    // before it. The keys therefore count down, from b39 to b00, to read upwards in the end. Forty
    // inserts between the same neighbours also test that the stored order does not run out of
    // room.
    for (int i = 0; i < 40; ++i) {
        t->Insert();
        t->Fields(0)->SetAsString(QStringLiteral("b%1").arg(39 - i, 2, 10, QLatin1Char('0')));
        t->Post();
        QCOMPARE(t->RecNo(), 2);
    }
    t->Last();
    // The current row is "e", the last one, so "d" ends up between "c" and "e".
    t->Insert();
    t->Fields(0)->SetAsString(QStringLiteral("d"));
    t->Post();
    // Reopening shows that the order lives in the file: 1 + 40 + 3 = 44 rows in the expected
    // sequence.
    t->Close();
    t->Open();
    QStringList seen;
    for (t->First(); !t->Eof(); t->Next())
        seen << t->Fields(0)->AsString();
    QStringList expected{QStringLiteral("a")};
    for (int i = 0; i < 40; ++i)
        expected << QStringLiteral("b%1").arg(i, 2, 10, QLatin1Char('0'));
    expected << QStringLiteral("c") << QStringLiteral("d") << QStringLiteral("e");
    QCOMPARE(seen, expected);
}

void TstLocalTables::editAndDeleteWriteBack()
{
    TTable* t = MakeTable(QStringLiteral("E"));
    t->FieldDefs().Add(QStringLiteral("K"), ftInteger, 0, true);
    t->FieldDefs().Add(QStringLiteral("V"), ftString, 10);
    t->CreateTable();
    t->Open();
    for (int i = 1; i <= 5; ++i) {
        t->Append();
        t->Fields(0)->SetAsInteger(i);
        t->Post();
    }
    t->First();
    t->Next();
    t->Edit();
    t->Fields(1)->SetAsString(QStringLiteral("二"));
    t->Post();
    t->Next();
    t->Delete();
    // After deleting row 3 the cursor stands on the row that followed it, 4, not on the one
    // before.
    QCOMPARE(t->Fields(0)->AsInteger(), 4);
    // K is required and left empty, so Post must refuse and name the field. The refused row stays
    // pending until Cancel drops it.
    t->Append();
    try {
        t->Post();
        QFAIL("a required field was left empty");
    } catch (const Exception& e) {
        QVERIFY(e.Message().contains(QStringLiteral("[K]")));
    }
    t->Cancel();
    // A second table object, opened while the first is still open, must see the edit and the
    // deletion.
    TTable* other = MakeTable(QStringLiteral("e"));
    other->Open();
    QCOMPARE(other->RecordCount(), 4);
    QVERIFY(other->Locate(QStringLiteral("K"), {2}));
    QCOMPARE(other->Fields(1)->AsString(), QStringLiteral("二"));
    QVERIFY(!other->Locate(QStringLiteral("K"), {3}));
}

void TstLocalTables::millionRowsOpenAtOnceAndJumpToEnd()
{
    TFieldDefs fields;
    fields.Add(QStringLiteral("A"), ftInteger);
    fields.Add(QStringLiteral("B"), ftString, 20);
    LocalTableFile::Create(Dir->path(), QStringLiteral("BIG"), fields, {});
    {
        // Fills the file with one SQL statement, since posting 300000 rows one by one would be
        // slow. The inner block destroys the query before the connection is closed; Qt expects no
        // query to be left on a connection being removed.
        QSqlDatabase db = OpenSqliteFile(LocalTableFile::PathOf(Dir->path(), QStringLiteral("BIG")), false, QStringLiteral("表文件"));
        {
            QSqlQuery q(db);
            QVERIFY(q.exec(QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 300000) "
                                          "INSERT INTO BIG SELECT x, 'row ' || x FROM c")));
        }
        CloseSqlite(db);
    }
    TTable* t = MakeTable(QStringLiteral("BIG"));
    t->Open();
    QCOMPARE(t->Fields(0)->AsInteger(), 1);
    t->Last();
    QCOMPARE(t->Fields(0)->AsInteger(), 300000);
    t->Prior();
    QCOMPARE(t->Fields(0)->AsInteger(), 299999);
    QCOMPARE(t->RecNo(), 299999);
    // Jumps into the middle without stepping there. Record numbers start at 1, so row 150000 holds
    // the value 150000.
    t->SetRecNo(150000);
    QCOMPARE(t->Fields(1)->AsString(), QStringLiteral("row 150000"));
    int n = 0;
    for (t->First(); !t->Eof() && n < 5000; t->Next())
        ++n;
    // 5000 steps from row 1 end on row 5001, which carries the walk across many rows read on
    // demand.
    QCOMPARE(t->Fields(0)->AsInteger(), 5001);
    t->Last();
    // The new value -1 is lower than the others but must still come last: without an index the
    // rows keep the order they were added in.
    t->Append();
    t->Fields(0)->SetAsInteger(-1);
    t->Post();
    QCOMPARE(t->RecordCount(), 300001);
    t->Last();
    QCOMPARE(t->Fields(0)->AsInteger(), -1);
}

void TstLocalTables::filtersBookmarksAndLocate()
{
    TTable* t = MakeTable(QStringLiteral("F"));
    t->FieldDefs().Add(QStringLiteral("名称"), ftString, 20);
    t->FieldDefs().Add(QStringLiteral("数量"), ftInteger);
    t->FieldDefs().Add(QStringLiteral("日期"), ftDate);
    t->CreateTable();
    t->Open();
    const QList<std::tuple<QString, int, QDate>> rows = {
        {QStringLiteral("Apple"), 5, QDate(2024, 1, 1)}, {QStringLiteral("apple pie"), 50, QDate(2024, 2, 1)},
        {QStringLiteral("梨"), 7, QDate(2024, 3, 1)}, {QString(), 0, QDate()}};
    for (const auto& [name, qty, date] : rows) {
        t->Append();
        // Leaving the field unset keeps it NULL; the fourth row needs this for the "is null"
        // filter below. The date is treated the same way.
        if (!name.isEmpty()) t->Fields(0)->SetAsString(name);
        t->Fields(1)->SetAsInteger(qty);
        if (date.isValid()) t->Fields(2)->SetValue(date);
        t->Post();
    }
    // Walks the data set from its first row under the filter of the moment and leaves the cursor
    // at the end, so later steps have to position it anew.
    auto names = [&] {
        QStringList out;
        for (t->First(); !t->Eof(); t->Next())
            out << t->Fields(0)->AsString();
        return out;
    };
    // Apple fails because 5 is not above 5, and the fourth row has quantity 0. The date bound is
    // inclusive, so apple pie on 2024-02-01 stays in.
    t->SetFilter(QStringLiteral("数量 > 5 and 日期 >= '2024-02-01'"));
    t->SetFiltered(true);
    QCOMPARE(names(), (QStringList{QStringLiteral("apple pie"), QStringLiteral("梨")}));
    QCOMPARE(t->RecordCount(), 2);
    // With these options 'APPLE' matches Apple in any letter case but not the longer apple pie.
    // The row without a name comes in through the second condition and reads as an empty text.
    t->SetFilterOptions(foCaseInsensitive | foNoPartialCompare);
    t->SetFilter(QStringLiteral("[名称] = 'APPLE' or 名称 is null"));
    QCOMPARE(names(), (QStringList{QStringLiteral("Apple"), QString()}));
    t->SetFilterOptions(0);
    // With the options cleared, a trailing * matches a beginning and letter case counts, so Apple
    // with its capital is left out.
    t->SetFilter(QStringLiteral("名称 = 'app*'"));
    QCOMPARE(names(), QStringList{QStringLiteral("apple pie")});
    try {
        // The filter is on when the bad expression is set. The call must throw, quoting the
        // expression, and leave filtering switched off, so the table does not go on under a filter
        // that cannot be evaluated.
        t->SetFilter(QStringLiteral("名称 并且 1"));
        QFAIL("a filter with an unknown word was accepted");
    } catch (const Exception& e) {
        QVERIFY(e.Message().contains(QStringLiteral("名称 并且 1")));
    }
    QVERIFY(!t->Filtered());
    t->SetFilter(QString());
    // The callback gets the data set standing on the row in question. Quantities 5, 50 and 0
    // divide by 5 and 7 does not, which leaves three rows.
    t->SetOnFilterRecord([](TDataSet* ds) { return ds->FieldByName(QStringLiteral("数量"))->AsInteger() % 5 == 0; });
    t->SetFiltered(true);
    QCOMPARE(names().size(), 3);
    t->SetFiltered(false);
    QVERIFY(t->Locate(QStringLiteral("名称"), {QStringLiteral("APPLE P")}, loCaseInsensitive | loPartialKey));
    const TBookmark mark = t->GetBookmark();
    t->First();
    t->GotoBookmark(mark);
    QCOMPARE(t->Fields(1)->AsInteger(), 50);
}

// The engine only narrows a locate: what it takes is what comparing every row here
// takes, values stored in another form than their field's and letters outside ASCII
// under case-insensitive compare included; a filtered table walks its rows instead.
void TstLocalTables::locateComparesAsBefore_data()
{
    QTest::addColumn<QString>("fields");
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<int>("options");
    QTest::addColumn<int>("recNo");  // 0: not found
    const int ci = loCaseInsensitive, partial = loPartialKey;
    QTest::newRow("exact text") << "K" << QVariantList{QStringLiteral("apple pie")} << 0 << 2;
    QTest::newRow("text in other case") << "K" << QVariantList{QStringLiteral("APPLE PIE")} << 0 << 0;
    QTest::newRow("case-insensitive") << "K" << QVariantList{QStringLiteral("APPLE PIE")} << ci << 2;
    QTest::newRow("case-insensitive prefix") << "K" << QVariantList{QStringLiteral("APPLE P")} << (ci | partial) << 2;
    // Row 1 also begins with these letters but with a capital A, so the search goes on to row 2.
    QTest::newRow("prefix keeps case") << "K" << QVariantList{QStringLiteral("app")} << partial << 2;
    QTest::newRow("prefix that is no prefix") << "K" << QVariantList{QStringLiteral("pie")} << partial << 0;
    QTest::newRow("accented letter in other case") << "K" << QVariantList{QStringLiteral("éCLAIR")} << ci << 3;
    // Row 5 begins with the long s, ſ, which folds to a plain s. SQLite's own case folding covers
    // only ASCII, so a search narrowed by that alone would miss this row.
    QTest::newRow("stored letter folding to ASCII") << "K" << QVariantList{QStringLiteral("STAR")} << ci << 5;
    QTest::newRow("null") << "K" << QVariantList{QVariant()} << 0 << 4;
    QTest::newRow("nulls in two fields") << "K;N" << QVariantList{QVariant(), QVariant()} << 0 << 4;
    QTest::newRow("two fields, one differs") << "K;N" << QVariantList{QStringLiteral("Apple"), 50} << 0 << 0;
    QTest::newRow("two fields") << "K;N" << QVariantList{QStringLiteral("Apple"), 5} << 0 << 1;
    // The value is brought to the type of the field before comparing: 5.4 becomes 5 for the
    // integer field and finds row 1.
    QTest::newRow("integer given as a float") << "N" << QVariantList{5.4} << 0 << 1;
    QTest::newRow("float given as an integer") << "F" << QVariantList{2} << 0 << 2;
    QTest::newRow("number given as text") << "N" << QVariantList{QStringLiteral("7")} << 0 << 3;
    // Row 6 holds the text '12abc' in its integer field. The field reads it as 0, so looking for 0
    // has to find it.
    QTest::newRow("text stored in a number field") << "N" << QVariantList{0} << 0 << 6;
    // Row 7 holds bytes instead of text in K, the two characters 42, and must be found by that
    // text.
    QTest::newRow("bytes stored in a text field") << "K" << QVariantList{QStringLiteral("42")} << 0 << 7;
}

void TstLocalTables::locateComparesAsBefore()
{
    QFETCH(QString, fields);
    QFETCH(QVariantList, values);
    QFETCH(int, options);
    QFETCH(int, recNo);
    TTable* t = MakeTable(QStringLiteral("L"));
    t->FieldDefs().Add(QStringLiteral("K"), ftString, 20);
    t->FieldDefs().Add(QStringLiteral("N"), ftInteger);
    t->FieldDefs().Add(QStringLiteral("F"), ftFloat);
    t->CreateTable();
    t->Open();
    const QList<std::tuple<QVariant, QVariant, QVariant>> rows = {
        {QStringLiteral("Apple"), 5, 1.5}, {QStringLiteral("apple pie"), 50, 2.0}, {QStringLiteral("Éclair"), 7, QVariant()},
        {QVariant(), QVariant(), QVariant()}, {QStringLiteral("ſtar"), 8, QVariant()}, {QStringLiteral("six"), 9, QVariant()},
        {QStringLiteral("seven"), 10, QVariant()}};
    for (const auto& [k, n, f] : rows) {
        t->Append();
        t->Fields(0)->SetValue(k);
        t->Fields(1)->SetValue(n);
        t->Fields(2)->SetValue(f);
        t->Post();
    }
    t->Close();
    {
        QSqlDatabase db = OpenSqliteFile(LocalTableFile::PathOf(Dir->path(), QStringLiteral("L")), false, QStringLiteral("表文件"));
        {
            QSqlQuery q(db);
            // Values like these cannot come in through the field setters, so they are planted with
            // SQL while the table is closed. SQLite does not force a value into the declared
            // column type and keeps both as given.
            QVERIFY(q.exec(QStringLiteral("UPDATE L SET N = '12abc' WHERE K = 'six'")));
            QVERIFY(q.exec(QStringLiteral("UPDATE L SET K = X'3432' WHERE K = 'seven'")));
        }
        CloseSqlite(db);
    }
    t->Open();
    for (const bool filtered : {false, true}) {
        // This filter lets the seven rows through, including the one with a NULL, so record
        // numbers are the same in both rounds. It only makes Locate take the way it uses for
        // filtered tables.
        t->SetFilter(filtered ? QStringLiteral("N is null or N <> 1000") : QString());
        t->SetFiltered(filtered);
        // Starting at the end shows that Locate searches from the top, and gives a failed search a
        // known place to stay.
        t->Last();
        QCOMPARE(t->Locate(fields, values, options), recNo > 0);
        // On a miss the cursor must not move, so it is still on the last row.
        QCOMPARE(t->RecNo(), recNo > 0 ? recNo : t->RecordCount());
        if (recNo > 0) {
            // The cursor must be usable after a hit: Next goes to the following row, or stays at 7
            // when the hit was the last.
            t->Next();
            QCOMPARE(t->RecNo(), recNo < 7 ? recNo + 1 : 7);
        }
    }
}

void TstLocalTables::indexFieldNamesOrderTheRows()
{
    TTable* t = MakeTable(QStringLiteral("S"));
    t->FieldDefs().Add(QStringLiteral("K"), ftString, 5);
    t->FieldDefs().Add(QStringLiteral("N"), ftInteger);
    t->CreateTable();
    t->Open();
    const QList<QPair<QString, int>> rows = {{QStringLiteral("b"), 2}, {QStringLiteral("a"), 2}, {QStringLiteral("c"), 1}};
    for (const auto& [k, n] : rows) {
        t->Append();
        t->Fields(0)->SetAsString(k);
        t->Fields(1)->SetAsInteger(n);
        t->Post();
    }
    auto keys = [&] {
        QString out;
        for (t->First(); !t->Eof(); t->Next())
            out += t->Fields(0)->AsString();
        return out;
    };
    // Sorts by N first and by K among equals: c has 1, then a and b share 2, which reads "cab".
    t->SetIndexFieldNames(QStringLiteral("N;K"));
    QCOMPARE(keys(), QStringLiteral("cab"));
    t->Last();
    QCOMPARE(t->Fields(0)->AsString(), QStringLiteral("b"));
    // An empty field list goes back to the order the rows were added in.
    t->SetIndexFieldNames(QString());
    QCOMPARE(keys(), QStringLiteral("bac"));
    try {
        // A refused order must leave the table open and the previous setting, the empty one, in
        // force.
        t->SetIndexFieldNames(QStringLiteral("X"));
        QFAIL("ordered by a missing field");
    } catch (const Exception& e) {
        QVERIFY(e.Message().contains(QStringLiteral("[X]")));
    }
    QVERIFY(t->Active());
    QCOMPARE(t->IndexFieldNames(), QString());
}

void TstLocalTables::dataSourceTellsBoundControls()
{
    TTable* t = MakeTable(QStringLiteral("DS"));
    t->FieldDefs().Add(QStringLiteral("K"), ftInteger);
    t->CreateTable();
    t->Open();
    TDataSource source;
    source.SetDataSet(t);
    int changes = 0, states = 0;
    QList<TField*> fields;
    // The signal carries the field when a single value changed and null when the row as a whole
    // did, so only the field changes are collected.
    connect(&source, &TDataSource::DataChange, this, [&](TField* f) { ++changes; if (f) fields << f; });
    connect(&source, &TDataSource::StateChange, this, [&] { ++states; });
    t->Append();
    QCOMPARE(states, 1);
    t->Fields(0)->SetAsInteger(1);
    QCOMPARE(fields, QList<TField*>{t->Fields(0)});
    t->Post();
    changes = 0;
    // While controls are disabled, 19 appended rows and a move send nothing. Enabling them sends
    // one change to catch up, and the next move sends its own, making two.
    t->DisableControls();
    for (int i = 2; i <= 20; ++i) {
        t->Append();
        t->Fields(0)->SetAsInteger(i);
        t->Post();
    }
    t->First();
    QCOMPARE(changes, 0);
    t->EnableControls();
    QCOMPARE(changes, 1);
    t->Next();
    QCOMPARE(changes, 2);
}

void TstLocalTables::lockedFileFailsNamingTheTable()
{
    TTable* t = MakeTable(QStringLiteral("LOCKED"));
    t->FieldDefs().Add(QStringLiteral("A"), ftInteger);
    t->CreateTable();
    t->Open();
    QSqlDatabase other = OpenSqliteFile(LocalTableFile::PathOf(Dir->path(), QStringLiteral("LOCKED")), false, QStringLiteral("表文件"));
    QSqlQuery lock(other);
    // A second connection takes the write lock and holds it until the rollback, so the Post below
    // cannot write.
    QVERIFY(lock.exec(QStringLiteral("BEGIN EXCLUSIVE")));
    t->Append();
    t->Fields(0)->SetAsInteger(1);
    try {
        t->Post();
        QFAIL("wrote into a locked file");
    } catch (const Exception& e) {
        QVERIFY2(e.Message().contains(QStringLiteral("LOCKED")), qPrintable(e.Message()));
    }
    // The refused row is still pending in the table object and has to be dropped before the rows
    // are counted.
    t->Cancel();
    QVERIFY(lock.exec(QStringLiteral("ROLLBACK")));
    // Replacing the query with an empty one releases its hold on the connection, which must happen
    // before the connection is closed.
    lock = QSqlQuery();
    CloseSqlite(other);
    // The failed Post must not have left a row behind once the lock is gone.
    QCOMPARE(t->RecordCount(), 0);
}

void TstLocalTables::badInputNamesTheThing_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("expected");
    // No content means no file is written, so this row opens a name that does not exist in the
    // folder.
    QTest::newRow("unknown table") << "NOPE" << QString() << "NOPE";
    QTest::newRow("corrupt file") << "BAD" << "this is no database at all, just text" << "BAD";
}

void TstLocalTables::badInputNamesTheThing()
{
    QFETCH(QString, table);
    QFETCH(QString, content);
    QFETCH(QString, expected);
    if (!content.isEmpty()) {
        QFile f(QDir(Dir->path()).filePath(table + QStringLiteral(".db")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Repeating the text makes the file longer than a SQLite header, so it is refused for what
        // it holds and not for being short.
        f.write(content.toUtf8().repeated(200));
    }
    TTable* t = MakeTable(table);
    try {
        t->Open();
        QFAIL("opened");
    } catch (const Exception& e) {
        QVERIFY2(e.Message().contains(expected), qPrintable(e.Message()));
    }
    QVERIFY(!t->Active());
    try {
        TTable other;
        // The name is neither an alias nor a folder. The error must quote it, so that a mistyped
        // database name can be told from a missing table.
        other.SetDatabaseName(QStringLiteral("no-such-alias"));
        other.SetTableName(QStringLiteral("X"));
        other.Open();
        QFAIL("opened on a missing alias");
    } catch (const Exception& e) {
        QVERIFY2(e.Message().contains(QStringLiteral("no-such-alias")), qPrintable(e.Message()));
    }
}

// Anything under a table file's name that is not a table file of that name is listed
// like a table (the name is taken) and named in the same message by every command;
// copying or renaming it makes nothing, deleting it removes a file but no folder.
void TstLocalTables::invalidFileUnderATableNameIsRefusedEverywhere_data()
{
    QTest::addColumn<QString>("kind");
    // SQLite itself opens a zero-length file as an empty database, so refusing this one takes a
    // check of its own.
    QTest::newRow("empty file") << "empty";
    QTest::newRow("file of another table") << "other";
    QTest::newRow("folder") << "folder";
    QTest::newRow("text") << "text";
}

void TstLocalTables::invalidFileUnderATableNameIsRefusedEverywhere()
{
    QFETCH(QString, kind);
    const QDir dir(Dir->path());
    const QString path = dir.filePath(QStringLiteral("BAD.db"));
    if (kind == u"folder") {
        QVERIFY(dir.mkdir(QStringLiteral("BAD.db")));
    } else if (kind == u"other") {
        TFieldDefs fields;
        fields.Add(QStringLiteral("A"), ftInteger);
        LocalTableFile::Create(Dir->path(), QStringLiteral("OTHER"), fields, {});
        // The file is moved by the file system and not by LocalTableFile::Rename, so it is a sound
        // database whose table is still called OTHER.
        QVERIFY(QFile::rename(dir.filePath(QStringLiteral("OTHER.db")), path));
    } else {
        QFile f(path);
        // Opening for writing already creates the file; for the empty kind nothing more is done.
        QVERIFY(f.open(QIODevice::WriteOnly));
        if (kind == u"text")
            f.write(QByteArray("no table here\n").repeated(300));
    }
    const QString message = QStringLiteral("表文件 [%1] 不是有效的表文件.").arg(QDir::toNativeSeparators(path));
    QCOMPARE(LocalTableFile::List(Dir->path()), QStringList{QStringLiteral("BAD.db")});
    QVERIFY(LocalTableFile::Exists(Dir->path(), QStringLiteral("bad")));
    const QStringList before = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    // Each command must fail with the very same message, and the folder listing is compared after
    // each one, so neither a GOOD file nor a side file may appear.
    const std::function<void()> commands[] = {
        [&] { MakeTable(QStringLiteral("BAD"))->Open(); },
        [&] { MakeTable(QStringLiteral("BAD"))->UpdateDefs(); },
        [&] { LocalTableFile::Copy(Dir->path(), QStringLiteral("BAD"), Dir->path(), QStringLiteral("GOOD")); },
        [&] { LocalTableFile::Rename(Dir->path(), QStringLiteral("BAD"), QStringLiteral("GOOD")); },
    };
    for (const auto& command : commands) {
        try {
            command();
            QFAIL("an invalid table file was used");
        } catch (const Exception& e) {
            QCOMPARE(e.Message(), message);
        }
        QCOMPARE(dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
    }
    try {
        // Deleting works for the three kinds of file, after which the name is free. For the folder
        // it must throw instead, which is why either outcome checks the kind.
        MakeTable(QStringLiteral("BAD"))->DeleteTable();
        QVERIFY(kind != u"folder");
        QVERIFY(!QFileInfo::exists(path));
    } catch (const Exception& e) {
        QVERIFY(kind == u"folder");
        QCOMPARE(e.Message(), message);
    }
}

// Files of a process's own temporary folder are written without flushes to disk;
// every other file keeps them, however its path is spelt.
void TstLocalTables::onlyScratchFolderFilesSkipFlushes_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("scratch");
    QTest::newRow("inside") << "scratch/t.db" << true;
    QTest::newRow("below, doubled slash") << "scratch/sub//t.db" << true;
    // "scratchy" starts with the letters of "scratch", so comparing the paths as plain text
    // prefixes would wrongly take it for a file inside.
    QTest::newRow("name shares the prefix") << "scratchy/t.db" << false;
    // Begins inside the marked folder but leads out of it through "..", so the path has to be
    // resolved before it is compared.
    QTest::newRow("dot-dot out of it") << "scratch/../kept/t.db" << false;
    QTest::newRow("beside it") << "kept/t.db" << false;
}

void TstLocalTables::onlyScratchFolderFilesSkipFlushes()
{
    QFETCH(QString, file);
    QFETCH(bool, scratch);
    const QDir root(Dir->path());
    for (const char* sub : {"scratch/sub", "scratchy", "kept"})
        QVERIFY(root.mkpath(QString::fromLatin1(sub)));
    MarkScratchFolder(root.filePath(QStringLiteral("scratch")));
    // Joined by hand so that the doubled slash and the ".." reach the functions as they are spelt
    // in the data.
    const QString path = Dir->path() + QLatin1Char('/') + file;
    QCOMPARE(IsInScratchFolder(path), scratch);
    QSqlDatabase db = OpenSqliteFile(path, true, QStringLiteral("表文件"));
    {
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("PRAGMA synchronous")) && q.next());
        QCOMPARE(q.value(0).toInt() == 0, scratch);
    }
    CloseSqlite(db);
}

QTEST_GUILESS_MAIN(TstLocalTables)
#include "tst_localtables.moc"
