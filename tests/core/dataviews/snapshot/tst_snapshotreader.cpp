/*
 * Builds data snapshots in memory, opens them with OpenDataSnapshot and compares fields, rows and
 * error messages with fixed texts. The sources come from a local table or a Paradox file written
 * into Work, which lies apart from the temporary folder where the reader puts its files. That
 * folder is emptied before each test, and its remaining files are listed afterwards, so a file
 * left behind fails the test. A table has to be destroyed before the folder is expected to be
 * empty.
 */
#include "core/common/db/DataSnapshotFile.h"
#include "core/common/db/DocumentStore.h"
#include "core/common/db/TempFiles.h"
#include "core/common/db/TempTable.h"
#include "core/dataviews/snapshot/SnapshotReader.h"
#include "core/dataviews/snapshot/TableFileCopy.h"
#include "platform/data/Field.h"
#include "platform/data/LocalTableFile.h"
#include "platform/data/Table.h"
#include "platform/base/Exception.h"
#include "platform/base/Gbk.h"
#include "support/TestProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cstring>
#include <memory>
// The Paradox library's header declares C functions without saying so.
extern "C" {
#include <paradox.h>
}

namespace {

// A snapshot's bytes as a store hands them out: at most `piece` bytes a read, and a
// read error from `failAt` on.
class TStoredSnapshot final : public QIODevice {
public:
    // The device takes a copy of the bytes and opens itself, so it can be read from at once. A
    // failAt of -1 means that no read fails.
    TStoredSnapshot(QByteArray bytes, qint64 piece, qint64 failAt = -1)
        : FBytes(std::move(bytes)), FPiece(piece), FFailAt(failAt)
    {
        open(QIODevice::ReadOnly);
    }
    // The base class gives 0 for a random-access device, so without this a caller could not learn
    // the real length.
    qint64 size() const override { return FBytes.size(); }

protected:
    // Hands out the least of what is asked for, one piece, and what is left. With pieces of 4096
    // and a failure at 5000, large requests from the start give 4096 bytes, then 904, and then the
    // error, which so falls exactly on the chosen byte.
    qint64 readData(char* data, qint64 maxSize) override
    {
        if (FFailAt >= 0 && pos() >= FFailAt) {
            // The reader's message is expected to carry this text, so it must agree with the
            // messages in the table of cases.
            setErrorString(QStringLiteral("磁盘读错误"));
            return -1;
        }
        qint64 n = qMin(qMin(maxSize, FPiece), FBytes.size() - pos());
        if (FFailAt >= 0)
            n = qMin(n, FFailAt - pos());
        std::memcpy(data, FBytes.constData() + pos(), size_t(n));
        return n;
    }
    // The base class requires this method; the device is open for reading only and refuses to
    // write.
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray FBytes;
    qint64 FPiece, FFailAt;
};

// Shortcut for snapshots held whole in memory. The tests of piecewise reading pass a device of
// their own instead.
TTempTable* OpenDataSnapshot(const QByteArray& bytes, const QString& name, QObject* owner)
{
    return OpenDataSnapshot(*BytesDevice(bytes), name, owner);
}

} // namespace

// The data snapshot reader on snapshots of our own writer, on a Paradox snapshot as
// older repositories hold them (made here with the Paradox library), and on broken
// snapshots, which must leave no file behind; and the copy a table-file browser
// works on, which must never touch the file it was handed.
class TstSnapshotReader : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void ownSnapshotRestoresFieldsAndRows();
    void paradoxSnapshotIsReadIntoATable();
    void snapshotReadInPieces_data();
    void snapshotReadInPieces();
    void brokenSnapshotsWriteNothing_data();
    void brokenSnapshotsWriteNothing();
    void tableFileCopyLeavesTheFileAlone();

private:
    // A local table SRC (ID, NAME, SEX coded, PRICE, NOTE memo, SECRET) with three rows.
    QByteArray OwnTableBytes();
    // One line for each field of the table above. The lines carry no field names and are matched
    // by position, so their order must follow the table's.
    QList<TSnapshotField> OwnFieldLines();
    // A Paradox table with a memo file: NAME (GBK), QTY, PRICE, DAY, OK, NOTE.
    void MakeParadox(const QString& dbFile, const QString& mbFile);
    // The names of the files and folders now in the temporary folder, sorted, which the tests
    // compare with what may be there.
    QStringList TempFiles() const;
    std::unique_ptr<TTestProgramFolder> Folder;
    QTemporaryDir Tmp;
    // Holds the source files. They are kept out of Tmp, where they would be counted as leftovers.
    QTemporaryDir Work;
    // The value of TMPDIR from before the tests, put back at the end.
    QByteArray OldTmp;
};

void TstSnapshotReader::initTestCase()
{
    Folder = std::make_unique<TTestProgramFolder>();
    // The private temporary folder lies below this test's own folder, so what the
    // reader leaves there can be counted.
    OldTmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(Tmp.path()));
}

void TstSnapshotReader::cleanupTestCase()
{
    qputenv("TMPDIR", OldTmp);
    Folder.reset();
}

// Runs before each test and each row of data, so what one failed row left behind does not make the
// next one fail too.
void TstSnapshotReader::init()
{
    QDir dir(GetTempDir());
    for (const QString& name : dir.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot))
        QFileInfo(dir.filePath(name)).isDir() ? QDir(dir.filePath(name)).removeRecursively() : dir.remove(name);
}

QStringList TstSnapshotReader::TempFiles() const
{
    // The engine's companion files of an open table file do not count; once the
    // table is closed they are gone like the rest.
    QStringList names = QDir(GetTempDir()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    // A companion file is ignored only while its table file is listed: 销售.DB-wal goes when 销售.DB
    // is there, found by chopping the four characters of the ending. A companion left alone stays
    // in the list and counts as a leftover.
    names.removeIf([&names](const QString& name) {
        return (name.endsWith(QLatin1String("-wal")) || name.endsWith(QLatin1String("-shm"))) && names.contains(name.chopped(4));
    });
    return names;
}

// Writes the table to disk and returns the bytes of its file. Several tests call it with the same
// folder and name, and their three expected rows rely on Create starting with an empty table.
QByteArray TstSnapshotReader::OwnTableBytes()
{
    const QString folder = Work.filePath(QStringLiteral("own"));
    QDir().mkpath(folder);
    TFieldDefs fields;
    fields.Add(QStringLiteral("ID"), ftInteger);
    fields.Add(QStringLiteral("NAME"), ftString, 20);
    fields.Add(QStringLiteral("SEX"), ftString, 2);
    fields.Add(QStringLiteral("PRICE"), ftFloat);
    fields.Add(QStringLiteral("NOTE"), ftMemo);
    fields.Add(QStringLiteral("SECRET"), ftString, 10);
    LocalTableFile::Create(folder, QStringLiteral("SRC"), fields, TIndexDefs());
    {
        // The table lives in a block of its own, so it is closed before its file is read below.
        TTable t;
        t.SetDatabaseName(folder);
        t.SetTableName(QStringLiteral("SRC"));
        t.Open();
        // The empty variants leave a memo, a number and a string null, so that missing values are
        // checked in each of these kinds.
        const QList<QVariantList> rows = {{1, QStringLiteral("张三"), QStringLiteral("1"), 12.5, QStringLiteral("一\r\n二"), QStringLiteral("a")},
                                          {2, QStringLiteral("李四"), QStringLiteral("2"), 3.25, QVariant(), QStringLiteral("b")},
                                          {3, QStringLiteral("王五"), QStringLiteral("1"), QVariant(), QStringLiteral("三"), QVariant()}};
        for (const QVariantList& row : rows) {
            t.Append();
            // The values go in by position, so each row must follow the order in which the fields
            // were added.
            for (int i = 0; i < row.size(); ++i)
                t.Fields(i)->SetValue(row[i]);
            t.Post();
        }
    }
    QFile file(LocalTableFile::PathOf(folder, QStringLiteral("SRC")));
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

QList<TSnapshotField> TstSnapshotReader::OwnFieldLines()
{
    QList<TSnapshotField> lines(6);
    lines[0].Label = QStringLiteral("编号");
    lines[1].Label = QStringLiteral("姓名");
    lines[1].Width = 12;
    // A string field does not take a display format over: the restored NAME field is expected to
    // have none.
    lines[1].DisplayFormat = QStringLiteral("ignored");
    lines[2].Label = QStringLiteral("性别");
    // A code and its text are divided by CR, and one pair from the next by LF. The stored 1 is
    // therefore shown as 男 and the 2 as 女.
    lines[2].Origin = QStringLiteral("0|1\r男\n2\r女");
    lines[2].Tag = 255;
    lines[3].Label = QStringLiteral("价格");
    lines[3].Alignment = 1;
    lines[3].DisplayFormat = QStringLiteral("0.00");
    lines[4].Label = QStringLiteral("备注");
    lines[4].Origin = QStringLiteral("3|>10");  // a condition and no code list
    // This line has no label either, so the field is expected to show its own name, SECRET.
    lines[5].Visible = false;
    return lines;
}

void TstSnapshotReader::ownSnapshotRestoresFieldsAndRows()
{
    TDataSnapshot snapshot;
    snapshot.Fields = OwnFieldLines();
    snapshot.Table = OwnTableBytes();
    const QByteArray bytes = DataSnapshotFile(snapshot);

    QObject owner;
    // The name is a repository path. Its last part gives the table name, with the ending .DBD
    // turned into .DB.
    TTempTable* table = OpenDataSnapshot(bytes, QStringLiteral("DB\\盘\\销售.DBD"), &owner);
    QCOMPARE(table->parent(), &owner);
    QVERIFY(table->Active());
    QCOMPARE(table->TableName(), QStringLiteral("销售.DB"));
    // The restored table is for viewing only.
    QVERIFY(!table->CanModify());
    QCOMPARE(TempFiles(), QStringList{QStringLiteral("销售.DB")});

    QStringList dump;
    // Each field becomes one line of text, so a wrong property shows up in the comparison as a
    // readable difference. CR and LF in Origin are written as ^ and ~ to keep it on one line.
    for (TField* f : table->FieldList())
        dump << QStringLiteral("%1|%2|%3|%4|%5|%6|%7").arg(f->FieldName(), f->DisplayLabel()).arg(f->Visible).arg(f->Tag)
                    .arg(int(f->Alignment)).arg(f->DisplayFormat, QString(f->Origin).replace(u'\r', u'^').replace(u'\n', u'~'));
    QCOMPARE(dump, QStringList({"ID|编号|1|0|0||", "NAME|姓名|1|0|0||", "SEX|性别|1|255|0||0|1^男~2^女",
                                "PRICE|价格|1|0|1|0.00|", "NOTE|备注|1|0|0||3|>10", "SECRET|SECRET|0|0|0||"}));
    // The width comes from the field line and not from the field's size, which is 20.
    QCOMPARE(table->FieldByName(QStringLiteral("NAME"))->DisplayWidth(), 12);
    // Only a field whose Origin goes on past its condition shows its codes as texts.
    QStringList rows;
    for (table->First(); !table->Eof(); table->Next())
        rows << QStringLiteral("%1 %2 %3 %4 %5").arg(table->Fields(1)->DisplayText(), table->Fields(2)->DisplayText(),
                                                      table->Fields(3)->DisplayText(), table->Fields(4)->AsString(),
                                                      table->Fields(5)->AsString());
    // The format 0.00 turns 12.5 into 12.50. Null values give empty texts, hence the two blanks in
    // a row and the blank at the end.
    QCOMPARE(rows, QStringList({"张三 男 12.50 一\r\n二 a", "李四 女 3.25  b", "王五 男  三 "}));

    // A second opening of the same snapshot gets a file of its own.
    TTempTable* second = OpenDataSnapshot(bytes, QStringLiteral("销售.DBD"), &owner);
    // The plain name is taken while the first table is open, so a number is added to it.
    QCOMPARE(second->TableName(), QStringLiteral("销售0.DB"));
    // Both tables are deleted here, ahead of their owner, because their files must be gone when
    // the folder is listed.
    delete table;
    delete second;
    QCOMPARE(TempFiles(), QStringList());
}

// Writes a Paradox table and its memo file with three rows: one with a short memo, one with a long
// memo, and one with nothing but nulls.
void TstSnapshotReader::MakeParadox(const QString& dbFile, const QString& mbFile)
{
    pxdoc_t* doc = PX_new();
    // The document takes the field list over and frees it with itself.
    auto* fields = static_cast<pxfield_t*>(doc->malloc(doc, 6 * sizeof(pxfield_t), "fields"));
    // The three arrays run side by side: name, type and length of one field share an index. The
    // lengths also fix the offsets used when the records are filled.
    const char* names[] = {"NAME", "QTY", "PRICE", "DAY", "OK", "NOTE"};
    const char types[] = {pxfAlpha, pxfLong, pxfNumber, pxfDate, pxfLogical, pxfMemoBLOb};
    const int lengths[] = {20, 4, 8, 4, 1, 20};
    for (int i = 0; i < 6; ++i) {
        fields[i].px_fname = PX_strdup(doc, names[i]);
        fields[i].px_ftype = types[i];
        fields[i].px_flen = lengths[i];
        fields[i].px_fdc = 0;
    }
    QVERIFY(PX_create_file(doc, fields, 6, QFile::encodeName(dbFile).constData(), pxfFileTypNonIndexDB) == 0);
    // Code page 936 is GBK, the encoding in which the names are put into the records below.
    PX_set_value(doc, "codepage", 936);
    pxblob_t* blob = PX_new_blob(doc);
    QVERIFY(PX_create_blob_file(blob, QFile::encodeName(mbFile).constData()) == 0);
    // The memo file is attached before any record is filled, since storing a memo needs it.
    doc->px_blob = blob;
    struct TRow {
        QString Name;
        long Qty;
        double Price;
        QDate Day;
        bool Ok;
        QByteArray Note;
    };
    const QList<TRow> rows = {{QStringLiteral("苹果"), 5, 1.5, QDate(2024, 1, 5), true, "short"},
                              {QStringLiteral("Pear"), -7, 2.25, QDate(1999, 12, 31), false,
                               QByteArray("a memo long enough to go into the memo file, ") + QByteArray(200, 'x')},
                              {QString(), 0, 0, QDate(), false, QByteArray()}};
    // One buffer serves all records. The fields lie one after another: NAME at 0, QTY at 20, PRICE
    // at 24, DAY at 32, OK at 36 and NOTE at 37.
    QByteArray record(PX_get_recordsize(doc), '\0');
    for (const TRow& r : rows) {
        // Clears what the previous row left. A field that is not written afterwards keeps its zero
        // bytes, and the test expects it to be read as null.
        record.fill('\0');
        char* at = record.data();
        if (!r.Name.isEmpty()) {
            QByteArray name = UnicodeToGbk(r.Name);
            PX_put_data_alpha(doc, at, 20, name.data());
        }
        // Steps over the 20 bytes of NAME, also when no name was written, so the offsets below
        // count from QTY.
        at += 20;
        // The date decides for four fields together. Without it QTY, PRICE and OK are not written
        // either; a written 0 or False would no longer be null in the last row.
        if (r.Day.isValid()) {
            PX_put_data_long(doc, at, 4, int(r.Qty));
            PX_put_data_double(doc, at + 4, 8, r.Price);
            // The library's serial day number is shifted by a fixed offset to the day count kept
            // in the file. The test expects the same calendar date back.
            PX_put_data_long(doc, at + 12, 4, int(PX_GregorianToSdn(r.Day.year(), r.Day.month(), r.Day.day()) - 1721425));
            PX_put_data_byte(doc, at + 16, 1, r.Ok ? 1 : 0);
        }
        if (!r.Note.isEmpty()) {
            QByteArray note = r.Note;
            PX_put_data_blob(doc, at + 17, 20, note.data(), int(note.size()));
        }
        // A negative result would mean that the record was not stored.
        QVERIFY(PX_put_record(doc, record.data()) >= 0);
    }
    // The memo file is closed and deleted first and the pointer to it cleared, so the document
    // does not refer to a freed object while it is closed itself.
    PX_close_blob(blob);
    PX_delete_blob(blob);
    doc->px_blob = nullptr;
    PX_close(doc);
    PX_delete(doc);
}

void TstSnapshotReader::paradoxSnapshotIsReadIntoATable()
{
    const QString db = Work.filePath(QStringLiteral("OLD.DB"));
    const QString mb = Work.filePath(QStringLiteral("OLD.MB"));
    MakeParadox(db, mb);
    QFile dbFile(db), mbFile(mb);
    QVERIFY(dbFile.open(QIODevice::ReadOnly) && mbFile.open(QIODevice::ReadOnly));
    TDataSnapshot snapshot;
    // Six lines with default values, one for each field, since the number of lines has to agree
    // with the table. Only the first gets a label.
    snapshot.Fields = QList<TSnapshotField>(6);
    snapshot.Fields[0].Label = QStringLiteral("品名");
    snapshot.Table = dbFile.readAll();
    snapshot.Memo = mbFile.readAll();
    // Older writers kept the header in GBK.
    QByteArray bytes = DataSnapshotFile(snapshot);
    // The label shrinks from six bytes in UTF-8 to four in GBK. The length lines stay right,
    // because they count the table and the memo but not the header.
    bytes.replace(QStringLiteral("品名").toUtf8(), UnicodeToGbk(QStringLiteral("品名")));

    // No owner is given, so the smart pointer alone deletes the table.
    std::unique_ptr<TTempTable> table(OpenDataSnapshot(bytes, QStringLiteral("旧快照.DBD"), nullptr));
    QStringList defs;
    for (TField* f : table->FieldList())
        defs << QStringLiteral("%1:%2").arg(f->FieldName()).arg(int(f->DataType()));
    // The number after each name is the value of the field's data type, so this fixes how each
    // Paradox type is translated.
    QCOMPARE(defs, QStringList({"NAME:1", "QTY:3", "PRICE:6", "DAY:9", "OK:5", "NOTE:16"}));
    QCOMPARE(table->Fields(0)->DisplayLabel(), QStringLiteral("品名"));
    QStringList rows;
    // Nulls are written out as a word of their own. Otherwise an empty name or memo in the last
    // row could not be told from a null.
    for (table->First(); !table->Eof(); table->Next()) {
        QStringList cells;
        for (TField* f : table->FieldList())
            cells << (f->IsNull() ? QStringLiteral("<null>") : f->AsString());
        rows << cells.join(u'|');
    }
    // The second memo is longer than its field of 20 bytes, so its full text shows that the memo
    // file was read as well.
    QCOMPARE(rows, QStringList({"苹果|5|1.5|2024-01-05|True|short",
                                "Pear|-7|2.25|1999-12-31|False|a memo long enough to go into the memo file, " + QString(200, u'x'),
                                "<null>|<null>|<null>|<null>|<null>|<null>"}));
    // Only the table of our own kind stays; the Paradox parts are gone.
    QCOMPARE(TempFiles(), QStringList{QStringLiteral("旧快照.DB")});
}

// A row varies the length of the header, the most bytes a read gives, and the place of a read
// error. That place is counted from the start of the table part, so a negative number lies in the
// header.
void TstSnapshotReader::snapshotReadInPieces_data()
{
    QTest::addColumn<int>("originLength");
    QTest::addColumn<qint64>("piece");
    QTest::addColumn<qint64>("failFromTable");  // -1: no failure
    QTest::addColumn<QString>("message");
    // The header's end line straddles the 64 KB pieces the header is read in.
    QTest::newRow("header end across pieces") << 65536 << qint64(1 << 20) << qint64(-1) << QString();
    // With seven bytes a read, the reader has to gather each longer part of the snapshot from many
    // short reads.
    QTest::newRow("a few bytes a read") << 100 << qint64(7) << qint64(-1) << QString();
    QTest::newRow("read error in the table part") << 100 << qint64(4096) << qint64(5000)
                                                  << QStringLiteral("不能读取数据快照: 磁盘读错误.");
    // Fifty bytes before the table part the header is still being read; the message is the same as
    // for an error in the table.
    QTest::newRow("read error in the header") << 100 << qint64(4096) << qint64(-50)
                                              << QStringLiteral("不能读取数据快照: 磁盘读错误.");
}

void TstSnapshotReader::snapshotReadInPieces()
{
    QFETCH(int, originLength);
    QFETCH(qint64, piece);
    QFETCH(qint64, failFromTable);
    QFETCH(QString, message);
    TDataSnapshot snapshot;
    snapshot.Fields = OwnFieldLines();
    // The last field's Origin pads the header to the wanted length. One x is one byte, so 65536 of
    // them make it longer than a single 64 KB piece.
    snapshot.Fields[5].Origin = QString(originLength, u'x');
    snapshot.Table = OwnTableBytes();
    QByteArray bytes = DataSnapshotFile(snapshot);
    // The end line made to begin four bytes before the first piece ends.
    const qint64 shift = 65536 - 4 - (bytes.indexOf("\r\n&$$QB\r\n") + 2);
    if (originLength > 65536) {
        snapshot.Fields[5].Origin = QString(originLength + int(shift), u'x');
        bytes = DataSnapshotFile(snapshot);
        QCOMPARE(bytes.indexOf("&$$QB\r\n"), 65536 - 4);
    }
    // The end line is seven bytes long and the table part follows it directly.
    const qint64 tableStart = bytes.indexOf("&$$QB\r\n") + 7;
    // The place of the error becomes a position in the whole snapshot: 5000 turns into tableStart
    // + 5000, and -50 falls within the header. The -1 is passed on unchanged, as it means no
    // failure.
    TStoredSnapshot device(bytes, piece, failFromTable == -1 ? -1 : tableStart + failFromTable);
    // Stays empty when nothing is raised, which matches the empty message of the rows that must
    // succeed.
    QString raised;
    try {
        // The table belongs to this block. It is gone before the folder is listed, so the same
        // check serves rows that succeed and rows that fail.
        std::unique_ptr<TTempTable> table(OpenDataSnapshot(device, QStringLiteral("分段.DBD"), nullptr));
        // The long Origin must come back in full, however the reads divided it.
        QCOMPARE(table->FieldByName(QStringLiteral("SECRET"))->Origin.size(), snapshot.Fields[5].Origin.size());
        QStringList names;
        for (table->First(); !table->Eof(); table->Next())
            names << table->FieldByName(QStringLiteral("NAME"))->AsString();
        QCOMPARE(names, QStringList({"张三", "李四", "王五"}));
    } catch (const Exception& e) {
        raised = e.Message();
    }
    QCOMPARE(raised, message);
    QCOMPARE(TempFiles(), QStringList());
}

// Each row damages one thing in a snapshot that is otherwise good, or gives a short header written
// by hand, and names the exact message expected.
void TstSnapshotReader::brokenSnapshotsWriteNothing_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    TDataSnapshot good;
    good.Fields = OwnFieldLines();
    good.Table = OwnTableBytes();
    const QByteArray ok = DataSnapshotFile(good);
    // The two length lines as the writer put them.
    const QByteArray lengths = QByteArray("\r\n") + QByteArray::number(good.Table.size()) + "\r\n0\r\n";
    // Works on a copy of the good snapshot and changes just the two length lines, so the bytes of
    // the table stay as they were.
    const auto withLengths = [&](const QByteArray& table, const QByteArray& memo) {
        const QByteArray replaced = QByteArray("\r\n") + table + "\r\n" + memo + "\r\n";
        return QByteArray(ok).replace(lengths, replaced);
    };
    // One byte more than the snapshot holds is enough to be refused.
    const QByteArray longer = withLengths(QByteArray::number(good.Table.size() + 1), "0");
    QTest::newRow("table longer than the file") << longer << "数据快照已损坏: 长度超出文件末尾.";
    // The good snapshot has no memo part, so nine bytes of memo would reach past its end.
    QTest::newRow("memo past the end") << withLengths(QByteArray::number(good.Table.size()), "9")
                                       << "数据快照已损坏: 长度超出文件末尾.";
    // A negative length is refused with the same message as one that is too large.
    QTest::newRow("negative length") << withLengths("-5", "0") << "数据快照已损坏: 长度超出文件末尾.";
    QTest::newRow("length that is no number") << withLengths("abc", "0") << "数据快照已损坏: 表长度 [abc] 不是数字.";
    QTest::newRow("no end of header") << QByteArray("1&$$QAx\r\n12\r\n0\r\n") << "数据快照已损坏: 没有找到文件头的结束行.";
    QTest::newRow("field line of six items")
        << QByteArray("1&$$QAa&$$QA1&$$QA&$$QA0&$$QA0\r\n0\r\n0\r\n&$$QB\r\n") << "数据快照已损坏: 字段行 [1&$$QAa&$$QA1&$$QA&$$QA0&$$QA0] 格式不对.";
    TDataSnapshot garbage = good;
    // Bytes that are not a table of our own kind are tried as a Paradox table, which is why the
    // message speaks of a Paradox header.
    garbage.Table = QByteArray(4096, '\x17');
    QTest::newRow("table bytes of no kind") << DataSnapshotFile(garbage)
                                            << "数据快照已损坏: Paradox 表数据不能读取 (文件头不对).";
    TDataSnapshot fewer = good;
    // The table itself is good here. The error comes from comparing its six fields with the five
    // lines left in the header.
    fewer.Fields.removeLast();
    QTest::newRow("fewer field lines than fields") << DataSnapshotFile(fewer)
                                                   << "数据快照已损坏: 表有 6 个字段, 文件头只说明了 5 个.";
}

void TstSnapshotReader::brokenSnapshotsWriteNothing()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    QString raised;
    try {
        // If a broken snapshot is opened after all, the table is deleted at once and raised stays
        // empty, so the comparison of the messages fails.
        delete OpenDataSnapshot(bytes, QStringLiteral("坏.DBD"), nullptr);
    } catch (const Exception& e) {
        raised = e.Message();
    }
    QCOMPARE(raised, message);
    // Checked after each error: a file the reader had already written must have been removed on
    // the way out.
    QCOMPARE(TempFiles(), QStringList());
}

// Covers a table file of our own kind and a Paradox one. Both are opened as a copy, and the file
// handed in is looked at again afterwards.
void TstSnapshotReader::tableFileCopyLeavesTheFileAlone()
{
    // Called only for the SRC table it writes to disk; the returned bytes are not needed.
    OwnTableBytes();
    const QString original = LocalTableFile::PathOf(Work.filePath(QStringLiteral("own")), QStringLiteral("SRC"));
    // The bytes are taken before the copy is opened and compared as a whole after it is closed, so
    // a change of a single byte in the file would show.
    const QByteArray before = [&] {
        QFile f(original);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    {
        // The block ends the life of the copy before the original is read again and the temporary
        // folder is listed.
        std::unique_ptr<TTempTable> copy(OpenTableFileCopy(original, nullptr));
        QCOMPARE(copy->RecordCount(), 3);
        // Equal bytes alone would not prove that a copy was made, so the path of the opened table
        // is compared too.
        QVERIFY(LocalTableFile::PathOf(copy->DatabaseName(), copy->TableName()) != original);
    }
    QFile after(original);
    QVERIFY(after.open(QIODevice::ReadOnly));
    QCOMPARE(after.readAll(), before);
    QCOMPARE(TempFiles(), QStringList());

    // A Paradox table file is read into a copy of our kind, its memo file found beside it.
    MakeParadox(Work.filePath(QStringLiteral("PX.DB")), Work.filePath(QStringLiteral("PX.MB")));
    std::unique_ptr<TTempTable> paradox(OpenTableFileCopy(Work.filePath(QStringLiteral("PX.DB")), nullptr));
    QCOMPARE(paradox->RecordCount(), 3);
    paradox->First();
    // The second row holds the long memo. Its ending of x characters can only come from the memo
    // file, although just the path of the table file was given.
    paradox->Next();
    QVERIFY(paradox->FieldByName(QStringLiteral("NOTE"))->AsString().endsWith(QStringLiteral("xxx")));
    QVERIFY(QFile::exists(Work.filePath(QStringLiteral("PX.DB"))));
}

QTEST_GUILESS_MAIN(TstSnapshotReader)
#include "tst_snapshotreader.moc"
