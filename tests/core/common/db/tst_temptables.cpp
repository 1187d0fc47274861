/*
 * Builds temporary tables from specification lines, fills them and compares what copying,
 * subtotalling and saving make of them. Rows go in through fill, or through FillWide when there
 * are many, and come out as text through dump, so expected results can be written as plain
 * strings. Snapshots go to a document store set for the whole process; the two store types below
 * keep what they receive for the checks. The environment variable TMPDIR and that store outlive a
 * single test, so init and cleanup set and restore them around each one.
 */
#include "support/DbTestKit.h"
#include "core/common/db/DataSnapshotFile.h"
#include "core/common/db/DocumentStore.h"
#include "core/common/db/TableCreation.h"
#include "core/common/db/TempFiles.h"
#include "core/common/db/TempTable.h"
#include "platform/data/Field.h"
#include "platform/data/LocalTableFile.h"
#include "platform/base/Exception.h"
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <sys/resource.h>

// Temporary tables in the private temporary folder, rows copied between them,
// subtotal rows, and data snapshots written from them and read back.
class TstTempTables : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void namesAreTakenExclusivelyAndFilesGoWithTheObject();
    void structureAndCopies();
    void subtotalRows_data();
    void subtotalRows();
    void subtotalsFitAnyTable();
    void subtotalsOfAnEmptyTable();
    void snapshotReadsBackAsWritten();
    void snapshotStoreFailures();
    void largeSnapshotIsStoredInPieces();
    void snapshotThatCannotBeWrittenStoresNothing();

private:
    QTemporaryDir Tmp;
    QByteArray OldTmp;
    std::unique_ptr<TDbTestFolder> Folder;
};

namespace {

// Values go to fields by position. A null value leaves its field unassigned, so it is posted as
// NULL.
void fill(TDataSet& table, const QVariantList& values)
{
    table.Append();
    for (int i = 0; i < values.size(); ++i) {
        if (!values.at(i).isNull())
            table.Fields(i)->SetValue(values.at(i));
    }
    table.Post();
}

// A NULL shows as "-", which keeps it apart from an empty string. Hidden fields are listed too.
// The walk leaves the cursor at the end, so a test that checks the position does so before calling
// this.
QStringList dump(TDataSet& table)
{
    QStringList rows;
    for (table.First(); !table.Eof(); table.Next()) {
        QStringList cells;
        for (TField* f : table.FieldList())
            cells << (f->IsNull() ? QStringLiteral("-") : f->AsString());
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

QStringList tempFiles()
{
    // System lists dangling links as well, and Hidden the dot files, so leftovers of those kinds
    // also show up in a comparison.
    return QDir(GetTempDir()).entryList(QDir::Files | QDir::System | QDir::Hidden);
}

// Keeps the whole document in memory. With Fail set it throws before it records anything.
struct TCapturedStore : TDocumentStore {
    QString Path;
    QByteArray Bytes;
    bool Fail = false;
    void StoreDocumentStream(const QByteArray& stream, const QString& path, bool) override
    {
        if (Fail)
            throw Exception(QStringLiteral("文档 [%1] 写入失败.").arg(path));
        Path = path;
        Bytes = stream;
    }
};

// A store that takes the document in pieces, as the repository writes one.
struct TPiecewiseStore : TDocumentStore {
    QString Path;
    qint64 Size = 0;
    QByteArray Head;
    void StoreDocumentStream(const QByteArray& stream, const QString& path, bool) override
    {
        Path = path;
        Size = stream.size();
        Head = stream.left(4096);
    }
    // Reads 256 KB at a time and keeps the first 4096 bytes, so the store itself adds next to
    // nothing to the memory that largeSnapshotIsStoredInPieces measures.
    void StoreDocumentDevice(QIODevice& content, const QString& path, bool) override
    {
        Path = path;
        Size = 0;
        Head.clear();
        for (;;) {
            // An empty piece means the end or a read error alike; the comparison with
            // content.size() after the loop tells them apart.
            const QByteArray piece = content.read(256 * 1024);
            if (piece.isEmpty())
                break;
            if (Head.size() < 4096)
                Head += piece.left(4096 - Head.size());
            Size += piece.size();
        }
        if (Size != content.size())
            throw Exception(content.errorString());
    }
};

// A table of `rows` rows of about 300 bytes each, written straight into its file.
void FillWide(TTempTable& table, int rows)
{
    CreateTableFromSpec(&table, QStringLiteral("ID,NAME,NOTE|3,1,1|,40,250|1,0,0|||"), false);
    // The table is closed while a second connection writes into its file, and opened again
    // afterwards to see the new rows.
    table.Close();
    {
        // The inner block ends the life of db and q before removeDatabase is called, since Qt
        // wants no object using a connection at that point.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("wide"));
        db.setDatabaseName(LocalTableFile::PathOf(table.DatabaseName(), table.TableName()));
        QVERIFY(db.open());
        QSqlQuery q(db);
        // The recursive query counts from 1 to the number of rows, so a single statement inserts
        // them all. 125 random bytes give 250 hex digits, exactly the size of NOTE.
        QVERIFY(q.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                      "INSERT INTO \"%2\" SELECT i, printf('名称%08d', i), hex(randomblob(125)) FROM n")
                           .arg(rows)
                           .arg(table.TableName())));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("wide"));
    table.Open();
}

} // namespace

void TstTempTables::init()
{
    OldTmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(Tmp.path()));
    Folder = std::make_unique<TDbTestFolder>();
}

void TstTempTables::cleanup()
{
    Folder.reset();
    // The stores are local variables of the tests and are gone by now, so the pointer must not
    // stay set. snapshotStoreFailures also counts on starting without a store.
    SetDocumentStore(nullptr);
    qputenv("TMPDIR", OldTmp);
}

void TstTempTables::namesAreTakenExclusivelyAndFilesGoWithTheObject()
{
    auto first = std::make_unique<TTempTable>(nullptr, QString(), QString());
    QCOMPARE(first->DatabaseName(), GetTempDir());
    // QM, ten digits for month, day, hour, minute and second, then a running number of at least
    // one digit.
    QVERIFY2(QRegularExpression(QStringLiteral("^QM\\d{10}\\d+$")).match(first->TableName()).hasMatch(), qPrintable(first->TableName()));
    // The first table is not created yet, still its name is taken.
    auto second = std::make_unique<TTempTable>(nullptr, QString(), QString());
    QVERIFY(second->TableName() != first->TableName());

    CreateTableFromSpec(first.get(), QStringLiteral("A|3|||||"), false);
    fill(*first, {1});
    const QString file = LocalTableFile::PathOf(first->DatabaseName(), first->TableName());
    QVERIFY(QFileInfo(file).size() > 0);
    first.reset();
    // The second table was never created, yet whatever holds its name has to go with the object
    // too.
    second.reset();
    QCOMPARE(tempFiles(), QStringList());

    // A name someone planted (here a link to a file elsewhere) is passed over.
    QTemporaryDir elsewhere;
    // The same time stamp as in a table name, down to the second, so that the links lie on the
    // names third would try first.
    const QString prefix = QStringLiteral("QM") + QDateTime::currentDateTime().toString(QStringLiteral("MMddhhmmss"));
    for (int n = 0; n < 3; ++n)
        QFile::link(elsewhere.filePath(QStringLiteral("victim.db")), GetTempDir() + prefix + QString::number(n) + QStringLiteral(".db"));
    TTempTable third(nullptr, QString(), QString());
    CreateTableFromSpec(&third, QStringLiteral("A|3|||||"), false);
    // The links dangle, and SQLite opening one of them would create victim.db. Its absence shows
    // that none was followed.
    QVERIFY(!QFile::exists(elsewhere.filePath(QStringLiteral("victim.db"))));
}

void TstTempTables::structureAndCopies()
{
    TTempTable source(nullptr, QString(), QString());
    CreateTableFromSpec(&source, QStringLiteral("A,B,C,D|1,3,6,3|10,,,|1,0,0,0|||"), false);
    for (int i = 1; i <= 3; ++i)
        fill(source, {QStringLiteral("r%1").arg(i), i, i * 1.5, QVariant()});
    source.FieldByName(QStringLiteral("B"))->Visible = false;
    source.FieldByName(QStringLiteral("D"))->Visible = false;
    // B and D are hidden, so their entries drop out of each part: types 1,3,6,3 become 1,6 and
    // sizes "10,,," become "10,".
    QCOMPARE(source.GetStructureSpec(), QStringLiteral("A,C|1,6|10,|1,0|||"));
    QCOMPARE(source.CountRecords(), 3);

    TTempTable target(nullptr, QString(), QString());
    CreateTableFromSpec(&target, source.GetStructureSpec(), false);
    // Starting on row 2 shows two things: the copy still begins with the first row, and it puts
    // the cursor back where it was.
    source.SetRecNo(2);
    // A limit of -1 copies all rows. With true the hidden fields are left out, which fits a target
    // made from GetStructureSpec.
    source.CopyRowsTo(&target, -1, true);
    QCOMPARE(dump(target), (QStringList{"r1|1.5", "r2|3", "r3|4.5"}));
    QCOMPARE(source.RecNo(), 2);
    TTempTable few(nullptr, QString(), QString());
    CreateTableFromSpec(&few, QStringLiteral("A,B,C,D|1,3,6,3|10,,,|0,0,0,0|||"), false);
    // A limit of 2 stops after r2, and with false the hidden B and D are copied as well.
    source.CopyRowsTo(&few, 2, false);
    QCOMPARE(dump(few), (QStringList{"r1|1|1.5|-", "r2|2|3|-"}));
}

void TstTempTables::subtotalRows_data()
{
    QTest::addColumn<bool>("groupTotals");
    QTest::addColumn<bool>("grandTotal");
    QTest::addColumn<QStringList>("rows");
    const QStringList data{"北京|东城|10|1|5|5", "北京|西城|20|-|-|-3", "上海|浦东|30|3|-7|-"};
    // A group's total follows its last row, the inner level before the outer. For 北京 the sum is 10
    // + 20 = 30, the average 1 because the NULL is not counted, the maximum 5 and the minimum -3.
    // The grand total averages 1 and 3 to 2. The label with the row count goes into the first
    // field, and 城市, which has no kind of total, stays empty.
    QTest::newRow("groups and grand total") << true << true << QStringList{
        data[0], "北京,东城 合计 1|-|10|1|5|5",
        data[1], "北京,西城 合计 1|-|20|-|-|-3", "北京 合计 2|-|30|1|5|-3",
        data[2], "上海,浦东 合计 1|-|30|3|-7|-", "上海 合计 1|-|30|3|-7|-",
        "总计 3|-|60|2|5|-3"};
    QTest::newRow("grand total only") << false << true << QStringList{data[0], data[1], data[2], "总计 3|-|60|2|5|-3"};
    QTest::newRow("nothing") << false << false << data;
}

// Kinds: 地区 count, 城市 none, 金额 sum, 数量 average, 最高 maximum, 最低 minimum.
// NULLs count as rows but take no part in sums, averages, maxima and minima, and a
// maximum or minimum of nothing stays empty.
void TstTempTables::subtotalRows()
{
    QFETCH(bool, groupTotals);
    QFETCH(bool, grandTotal);
    QFETCH(QStringList, rows);
    TTempTable table(nullptr, QString(), QString());
    CreateTableFromSpec(&table, QStringLiteral("地区,城市,金额,数量,最高,最低|1,1,6,6,6,6|40,20,,,,|0,0,0,0,0,0|||"), false);
    const QVariant null;
    fill(table, {"北京", "东城", 10, 1, 5, 5});
    fill(table, {"北京", "西城", 20, null, null, -3});
    fill(table, {"上海", "浦东", 30, 3, -7, null});
    // One code per field in field order: 2 count, 5 none, 0 sum, 1 average, 3 maximum, 4 minimum.
    table.AppendSubtotals(QStringLiteral("地区,城市"), {2, 5, 0, 1, 3, 4}, groupTotals, grandTotal);
    // After writing totals the cursor is back on the first row. This is checked before dump moves
    // it, and left out when no total was asked for.
    if (groupTotals || grandTotal)
        QCOMPARE(table.RecNo(), 1);
    QCOMPARE(dump(table), rows);
}

void TstTempTables::subtotalsFitAnyTable()
{
    // More than 200 fields and ten group levels: the old fixed accumulators held neither.
    QStringList names, types;
    for (int i = 0; i < 10; ++i) {
        names << QStringLiteral("G%1").arg(i);
        types << QStringLiteral("1");
    }
    for (int i = 0; i < 200; ++i) {
        names << QStringLiteral("N%1").arg(i);
        types << QStringLiteral("3");
    }
    TTempTable table(nullptr, QString(), QString());
    // Names and types are given and the other five parts are empty: no sizes, no flags and no
    // indexes.
    CreateTableFromSpec(&table, names.join(QLatin1Char(',')) + QLatin1Char('|') + types.join(QLatin1Char(',')) + QStringLiteral("|||||"), false);
    for (int r = 0; r < 2; ++r) {
        QVariantList values;
        for (int i = 0; i < 10; ++i)
            values << QStringLiteral("g%1").arg(i);
        for (int i = 0; i < 200; ++i)
            values << i + r;
        fill(table, values);
    }
    // Both rows have the same ten group values, so each level closes once, at the end: 2 rows, 10
    // subtotals and 1 grand total make 13.
    table.AppendSubtotals(names.mid(0, 10).join(QLatin1Char(',')), QList<int>(names.size(), 0), true, true);
    QCOMPARE(table.RecordCount(), 2 + 10 + 1);
    table.Last();
    // N199 holds 199 in the first row and 200 in the second. The subtotals written in between must
    // not be added in again.
    QCOMPARE(table.FieldByName(QStringLiteral("N199"))->AsInteger(), 199 + 200);
    QCOMPARE(table.FieldByName(QStringLiteral("G0"))->AsString(), QStringLiteral("总计"));

    // Two codes for 210 fields, then a group field that does not exist.
    QVERIFY_THROWS_EXCEPTION(Exception, table.AppendSubtotals(QStringLiteral("G0"), {0, 0}, true, true));
    QVERIFY_THROWS_EXCEPTION(Exception, table.AppendSubtotals(QStringLiteral("NOSUCH"), QList<int>(names.size(), 0), true, true));
    QCOMPARE(table.RecordCount(), 13);  // refused calls write nothing
}

// Nothing to total: no group rows, and a grand total that counts 0 and has no
// average, maximum or minimum (never a division by zero).
void TstTempTables::subtotalsOfAnEmptyTable()
{
    TTempTable table(nullptr, QString(), QString());
    CreateTableFromSpec(&table, QStringLiteral("地区,城市,金额,数量,最高,最低|1,1,6,6,6,6|40,20,,,,|0,0,0,0,0,0|||"), false);
    table.AppendSubtotals(QStringLiteral("地区,城市"), {2, 5, 0, 1, 3, 4}, true, true);
    // The sum of no rows is written as 0, while the average, maximum and minimum stay NULL.
    QCOMPARE(dump(table), QStringList{"总计 0|-|0|-|-|-"});
}

void TstTempTables::snapshotReadsBackAsWritten()
{
    TCapturedStore store;
    SetDocumentStore(&store);
    TTempTable source(nullptr, QString(), QString());
    CreateTableFromSpec(&source, QStringLiteral("NAME,AMOUNT,SEX,NOTE,DAY|1,6,2,16,11|20,,,,|0,0,0,0,0|||"), false);
    // The note contains a line break and the second row has NULLs; both have to survive the way
    // through the file.
    fill(source, {"张三", 1234.5, 1, "第一行\r\n第二行", QDateTime(QDate(2026, 12, 17), QTime(9, 30))});
    fill(source, {"李四", -2, 2, QVariant(), QVariant()});
    TField* name = source.FieldByName(QStringLiteral("NAME"));
    name->SetDisplayLabel(QStringLiteral("姓名"));
    name->SetDisplayWidth(10);
    TField* amount = source.FieldByName(QStringLiteral("AMOUNT"));
    amount->SetDisplayLabel(QStringLiteral("金额"));
    amount->DisplayFormat = QStringLiteral("#,##0.00");
    amount->Alignment = taRightJustify;
    TField* sex = source.FieldByName(QStringLiteral("SEX"));
    // The text holds a lone CR and a lone LF, although the header lines of a snapshot end in CR
    // LF. It has to come back unchanged.
    sex->Origin = QStringLiteral("0|1\r男\n2\r女");
    sex->Tag = 255;
    source.FieldByName(QStringLiteral("NOTE"))->Visible = false;
    source.FieldByName(QStringLiteral("DAY"))->DisplayFormat = QStringLiteral("yyyy-mm-dd");
    // Taken after the source exists, because the source's own file is in the same folder and must
    // not count as a leftover.
    const QStringList filesBefore = tempFiles();

    source.SaveAsDataFile(QStringLiteral("盘1\\报表\\月报"));
    // A path without an extension gets .DBD.
    QCOMPARE(store.Path, QStringLiteral("盘1\\报表\\月报.DBD"));
    QCOMPARE(tempFiles(), filesBefore);  // the work table is gone
    // There is one header line per field, its values separated by "&$$QA"; the label 姓名 and the
    // width 10 are among them.
    QVERIFY(store.Bytes.startsWith(QStringLiteral("1&$$QA姓名&$$QA10&$$QA&$$QA0&$$QA0&$$QA\r\n").toUtf8()));

    const TDataSnapshot snapshot = ReadDataSnapshotFile(store.Bytes);
    QCOMPARE(snapshot.Fields.size(), 5);
    // The text of NOTE is kept in the table part, so the separate memo part is empty.
    QCOMPARE(snapshot.Memo.size(), 0);
    QCOMPARE(snapshot.Fields.at(1).Label, QStringLiteral("金额"));
    // taRightJustify is stored as the number 1.
    QCOMPARE(snapshot.Fields.at(1).Alignment, 1);
    QCOMPARE(snapshot.Fields.at(1).DisplayFormat, QStringLiteral("#,##0.00"));
    QCOMPARE(snapshot.Fields.at(2).Origin, sex->Origin);
    QCOMPARE(snapshot.Fields.at(2).Tag, 255);
    QCOMPARE(snapshot.Fields.at(3).Visible, false);
    QCOMPARE(snapshot.Fields.at(3).DisplayFormat, QString());
    QCOMPARE(snapshot.Fields.at(4).DisplayFormat, QStringLiteral("yyyy-mm-dd"));

    // The table part is a local table file holding every field, the hidden one too,
    // so the i-th header line describes the i-th column.
    // A local table file holds one table of its own name: the reader files the
    // part under the name of the table it holds.
    QTemporaryDir reader;
    QFile part(reader.filePath(QStringLiteral("part")));
    QVERIFY(part.open(QIODevice::WriteOnly));
    part.write(snapshot.Table);
    part.close();
    QString tableName;
    {
        // The name is read from the file's own catalogue, which must list exactly one table. The
        // block closes the connection before it is removed and the file renamed.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("snapshot-reader"));
        db.setDatabaseName(part.fileName());
        QVERIFY(db.open());
        QSqlQuery q(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"), db);
        QVERIFY(q.next());
        tableName = q.value(0).toString();
        QVERIFY(!q.next());
    }
    QSqlDatabase::removeDatabase(QStringLiteral("snapshot-reader"));
    QVERIFY(part.rename(reader.filePath(tableName + QStringLiteral(".db"))));
    TTable back;
    back.SetDatabaseName(reader.path());
    back.SetTableName(tableName);
    back.Open();
    QCOMPARE(back.FieldCount(), snapshot.Fields.size());
    QCOMPARE(back.FieldNames(), source.FieldNames());
    // Compares the values of all five fields, the hidden NOTE with its line break and the NULLs
    // included.
    QCOMPARE(dump(back), dump(source));
    back.Close();
}

void TstTempTables::snapshotStoreFailures()
{
    TTempTable source(nullptr, QString(), QString());
    CreateTableFromSpec(&source, QStringLiteral("A|3|||||"), false);
    fill(source, {1});
    const QStringList filesBefore = tempFiles();
    try {
        // No store is set yet. The message names the path with .dat, so an extension that is
        // already there is kept and .DBD is not added.
        source.SaveAsDataFile(QStringLiteral("盘1\\快照.dat"));
        QFAIL("a snapshot was stored without a repository");
    } catch (const Exception& e) {
        QCOMPARE(e.Message(), QStringLiteral("文档库功能尚未提供,不能保存或读取文档 [盘1\\快照.dat]."));
    }
    TCapturedStore store;
    store.Fail = true;
    SetDocumentStore(&store);
    // Here the work table has been written by the time the store throws, and it has to be removed
    // on this way out too.
    QVERIFY_THROWS_EXCEPTION(Exception, source.SaveAsDataFile(QStringLiteral("盘1\\快照")));
    QCOMPARE(tempFiles(), filesBefore);
}

void TstTempTables::largeSnapshotIsStoredInPieces()
{
    TPiecewiseStore store;
    SetDocumentStore(&store);
    TTempTable source(nullptr, QString(), QString());
    // At about 300 bytes a row this makes well over 50 MB, enough for a copy held in memory to
    // stand out from the normal movement of the process size.
    FillWide(source, 200000);
    QCOMPARE(source.RecordCount(), 200000);
    // The peak resident size counts from here ("5" resets it), so it shows what the
    // save itself held.
    if (!ResetPeakResident())
        QSKIP("this system cannot reset the peak resident size");
    // Read after the reset and before the save. Filling the table has also used memory, and that
    // must not count.
    const qint64 before = StatusKb("VmRSS");
    source.SaveAsDataFile(QStringLiteral("盘1\\大快照"));
    const qint64 peak = StatusKb("VmHWM");
    QCOMPARE(store.Path, QStringLiteral("盘1\\大快照.DBD"));
    // The limit for the growth is a quarter of the stored size: for 50 MB, which is 51200 kB, it
    // is 12800 kB.
    QVERIFY2(store.Size > 50 * 1024 * 1024, qPrintable(QString::number(store.Size)));
    // Held whole, the snapshot would raise the peak by its size at least.
    QVERIFY2(peak - before < store.Size / 1024 / 4,
             qPrintable(QStringLiteral("peak grew by %1 kB for %2 kB").arg(peak - before).arg(store.Size / 1024)));
    // The layout needs the header lines and the total length but not the table's content, so zeros
    // take the place of the rest. The 4096 bytes kept are plenty for three header lines. This
    // large array is made after the peak has been read.
    const TDataSnapshotLayout layout = ReadDataSnapshotLayout(store.Head + QByteArray(store.Size - store.Head.size(), 0));
    // The table part reaches exactly to the end of the document.
    QCOMPARE(layout.TableStart + layout.TableLength, store.Size);
    QCOMPARE(layout.Fields.size(), 3);
}

void TstTempTables::snapshotThatCannotBeWrittenStoresNothing()
{
    // A file size limit stops the work copy halfway: the save says why, nothing is
    // stored and no work file stays behind.
    TCapturedStore store;
    SetDocumentStore(&store);
    TTempTable source(nullptr, QString(), QString());
    // 20000 rows take over 5 MB, several times the limit of 1 MB set below. They are written
    // before the limit applies.
    FillWide(source, 20000);
    const QStringList filesBefore = tempFiles();
    struct rlimit old {};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &old), 0);
    // Lowering just the soft limit allows it to be raised again afterwards without special rights.
    struct rlimit small = old;
    small.rlim_cur = 1024 * 1024;
    // By default SIGXFSZ ends the process. When it is ignored, the write past the limit fails with
    // an error that the save can report.
    const auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    QString message;
    try {
        source.SaveAsDataFile(QStringLiteral("盘1\\快照"));
    } catch (const Exception& e) {
        // The message is kept and checked later, because a failing check returns at once and would
        // leave the limit and the signal handler changed for the tests that follow.
        message = e.Message();
    }
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldHandler);
    QVERIFY2(!message.isEmpty(), "a save beyond the file size limit reported success");
    QVERIFY2(message.contains(QStringLiteral("出错")), qPrintable(message));
    // The store notes the path on every call that succeeds, so an empty one shows that no partial
    // snapshot reached it.
    QVERIFY(store.Path.isEmpty());
    QCOMPARE(tempFiles(), filesBefore);
}

QTEST_GUILESS_MAIN(TstTempTables)
#include "tst_temptables.moc"
