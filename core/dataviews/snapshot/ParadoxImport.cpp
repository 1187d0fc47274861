/*
 * Turns a Paradox table, with its memo file if there is one, into an SQLite table file. The header
 * is checked before pxlib opens the table; then the fields become column definitions and byte
 * offsets, and each record is read into one buffer, decoded field by field and inserted. Large
 * objects come from the memo file, held whole in memory. The rows go into a work file in one
 * transaction, and only when that is committed and closed does it take the target's place.
 * Failures raise an exception, and scope guards do the cleaning up.
 */
#include "core/dataviews/snapshot/ParadoxImport.h"
#include "platform/data/Connection.h"
#include "platform/data/FieldDefs.h"
#include "platform/data/LocalTableFile.h"
#include "platform/base/Exception.h"
#include "platform/base/Gbk.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QVariant>
#include <algorithm>
#include <cstdlib>
// The Paradox library's header declares C functions without saying so.
extern "C" {
#include <paradox.h>
}

namespace {

// Paradox counts days from 1 January of the year 1; the library's day numbers
// count from a day 1721425 days earlier.
constexpr long ParadoxDayOffset = 1721425;

// These three are a matching set: the library allocates through them, and what it hands out is
// released with PxFree through TParadoxDoc::Free.
void* PxAlloc(pxdoc_t*, size_t size, const char*) { return std::calloc(1, size); }
void* PxRealloc(pxdoc_t*, void* mem, size_t size, const char*) { return std::realloc(mem, size); }
void PxFree(pxdoc_t*, void* mem) { std::free(mem); }

// The library reports through a callback; the first report is the one kept.
void PxError(pxdoc_t*, int, const char* message, void* data)
{
    // data is the address of the document's FError, passed to PX_new3.
    auto* first = static_cast<QString*>(data);
    if (first->isEmpty())
        *first = QString::fromLocal8Bit(message).trimmed();
}

[[noreturn]] void Unreadable(const QString& why)
{
    throw Exception(QStringLiteral("数据快照已损坏: Paradox 表数据不能读取 (%1).").arg(why));
}

quint16 Word(const QByteArray& bytes, int at)
{
    // Low byte first: the bytes 00 08 give 0x0800 = 2048. Needs at + 1 to lie within bytes.
    return quint16(quint8(bytes[at]) | (quint8(bytes[at + 1]) << 8));
}

// The library trusts a table's header; one that cannot be a Paradox header is
// refused before it reads anything.
void CheckHeader(const QString& file)
{
    QFile in(file);
    const qint64 size = in.size();
    QByteArray head;
    if (in.open(QIODevice::ReadOnly))
        head = in.read(0x58);
    // A file that cannot be opened leaves head empty and is refused here too.
    if (head.size() < 0x58)
        Unreadable(QStringLiteral("文件头不对"));
    const int recordSize = Word(head, 0);
    const int headerSize = Word(head, 2);
    const int fileType = quint8(head[4]);
    const int blockFactor = quint8(head[5]);
    const int fieldCount = Word(head, 0x21);
    // The header must fit in the file, and a record needs at least one byte for each field.
    if (recordSize <= 0 || headerSize < 0x58 || headerSize > size || (fileType != pxfFileTypIndexDB && fileType != pxfFileTypNonIndexDB)
        || blockFactor < 1 || blockFactor > 32 || fieldCount < 1 || fieldCount > 255 || fieldCount > recordSize)
        Unreadable(QStringLiteral("文件头不对"));
}

// One open Paradox document, closed and freed however the import ends.
class TParadoxDoc {
public:
    TParadoxDoc() : FDoc(PX_new3(PxError, PxAlloc, PxRealloc, PxFree, &FError)) {}
    ~TParadoxDoc()
    {
        // FOpen is set only after PX_open_file succeeded, so a failed open is not closed, only
        // deleted.
        if (FOpen)
            PX_close(FDoc);
        PX_delete(FDoc);
    }
    void Open(const QString& file)
    {
        if (!FDoc)
            Unreadable(QStringLiteral("内存不足"));
        if (PX_open_file(FDoc, QFile::encodeName(file).constData()) < 0)
            Unreadable(Reason());
        FOpen = true;
    }
    pxdoc_t* Doc() const { return FDoc; }
    QString Reason() const { return FError.isEmpty() ? QStringLiteral("格式不对") : FError; }
    // Frees what the library handed out.
    void Free(void* mem) const { PxFree(FDoc, mem); }

private:
    // Must stay declared before FDoc: members are built in this order, and PX_new3 is given this
    // string's address to report into.
    QString FError;
    pxdoc_t* FDoc;
    bool FOpen = false;
};

// A type not listed gives ftUnknown, on which the import stops instead of dropping the column.
TFieldType FieldTypeOf(const pxfield_t& f)
{
    switch (f.px_ftype) {
    case pxfAlpha: return ftString;
    case pxfDate: return ftDate;
    case pxfShort: return ftSmallint;
    case pxfLong: return ftInteger;
    case pxfAutoInc: return ftAutoInc;
    case pxfCurrency: return ftCurrency;
    case pxfNumber: return ftFloat;
    case pxfLogical: return ftBoolean;
    case pxfMemoBLOb: return ftMemo;
    case pxfFmtMemoBLOb: return ftFmtMemo;
    case pxfBLOb: return ftBlob;
    case pxfGraphic: return ftGraphic;
    case pxfOLE: return ftParadoxOle;
    case pxfTime: return ftTime;
    case pxfTimestamp: return ftDateTime;
    case pxfBCD: return ftBCD;
    case pxfBytes: return ftBytes;
    default: return ftUnknown;
    }
}

quint32 LittleEndian32(const char* at)
{
    // Read as unsigned bytes, so one of 0x80 or more does not spread its sign over the higher
    // bits.
    const auto* p = reinterpret_cast<const uchar*>(at);
    return quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16) | (quint32(p[3]) << 24);
}

// A large-object field of a record: the last ten bytes of the field give where its
// value lies in the memo file and how long it is; the bytes before them (the leader)
// hold its beginning, all of it when it is that short. In the memo file a value has
// a block of its own (index 0xFF) or a slot of a block shared by small values. Every
// place is checked against the memo file before a byte is read.
QVariant BlobValue(const char* field, int length, const QByteArray& memo)
{
    // In a field of 20 bytes the leader is the first 10, the place is at bytes 10 to 13 and the
    // size at 14 to 17; the last two are not used.
    const int leader = length - 10;
    if (leader < 0)
        Unreadable(QStringLiteral("大对象字段长度不对"));
    const quint32 where = LittleEndian32(field + leader);
    const quint32 size = LittleEndian32(field + leader + 4);
    if (size == 0)
        return QVariant();
    if (size <= quint32(leader))
        return QByteArray(field, int(size));
    // The low byte is the index, the rest the block's offset in the file: 0x00001203 is index 3 in
    // the block at 0x1200 = 4608.
    const qint64 block = where & 0xFFFFFF00u;
    const quint32 index = where & 0xFFu;
    // Without a memo file the array is empty, so a value longer than its leader raises here.
    if (block == 0 || block + 12 > memo.size())
        Unreadable(QStringLiteral("备注数据的位置超出备注文件"));
    qint64 start = 0;
    if (index == 0xFF) {
        if (memo[block] != 2)
            Unreadable(QStringLiteral("备注块类型不对"));
        start = block + 9;
    } else {
        // Slots are 5 bytes each after a 12-byte block header, and the first byte counts in units
        // of 16. Index 3 in the block at 4608 has its slot at 4608 + 12 + 15 = 4635; a 10 there
        // puts the value at 4608 + 160 = 4768.
        const qint64 slot = block + 12 + qint64(index) * 5;
        if (memo[block] != 3 || index >= 64 || slot + 5 > memo.size())
            Unreadable(QStringLiteral("备注块类型不对"));
        start = block + qint64(quint8(memo[slot])) * 16;
    }
    // Added in 64 bits, so a huge size cannot wrap round and pass the test.
    if (start + qint64(size) > memo.size())
        Unreadable(QStringLiteral("备注数据超出备注文件"));
    return memo.mid(start, size);
}

QDate DateOfDay(long day)
{
    int year = 0, month = 0, dayOfMonth = 0;
    // Day 1 becomes 1721426, which is 1 January of the year 1.
    PX_SdnToGregorian(day + ParadoxDayOffset, &year, &month, &dayOfMonth);
    return QDate(year, month, dayOfMonth);
}

class TValueReader {
public:
    TValueReader(const TParadoxDoc& doc, bool gbk, QByteArray memo) : FDoc(doc), FGbk(gbk), FMemo(std::move(memo)) {}

    QString Text(const QByteArray& bytes) const
    {
        return FGbk ? GbkToUnicode(bytes) : QString::fromLatin1(bytes);
    }

    // The value of one field of a record; NULL for an empty one. A field whose bytes
    // are all zero holds no value, whatever its type.
    QVariant Read(const pxfield_t& f, char* data) const
    {
        // Comes before the decoders, so an empty large-object field never reaches BlobValue.
        if (std::all_of(data, data + f.px_flen, [](char c) { return c == 0; }))
            return QVariant();
        pxdoc_t* doc = FDoc.Doc();
        switch (f.px_ftype) {
        case pxfAlpha: {
            char* value = nullptr;
            const int got = PX_get_data_alpha(doc, data, f.px_flen, &value);
            // Runs after the return value is built, so the text is copied before its buffer goes;
            // value starts as null, which free accepts.
            const auto free = qScopeGuard([&] { FDoc.Free(value); });
            return got > 0 && value ? QVariant(Text(QByteArray(value))) : QVariant();
        }
        case pxfDate: {
            long day = 0;
            return PX_get_data_long(doc, data, f.px_flen, &day) > 0 ? QVariant(DateOfDay(day)) : QVariant();
        }
        case pxfTime: {
            long ms = 0;
            return PX_get_data_long(doc, data, f.px_flen, &ms) > 0 ? QVariant(QTime(0, 0).addMSecs(int(ms))) : QVariant();
        }
        case pxfTimestamp: {
            double ms = 0;
            if (PX_get_data_double(doc, data, f.px_flen, &ms) <= 0)
                return QVariant();
            // The number is milliseconds with the days included: 129600000 is day 1 and a rest of
            // 43200000, noon on 1 January of the year 1. Fractions of a millisecond are cut off.
            const qint64 whole = qint64(ms);
            const long day = long(whole / 86400000);
            return QDateTime(DateOfDay(day), QTime(0, 0).addMSecs(int(whole % 86400000)));
        }
        case pxfShort: {
            short value = 0;
            return PX_get_data_short(doc, data, f.px_flen, &value) > 0 ? QVariant(qint64(value)) : QVariant();
        }
        case pxfLong: case pxfAutoInc: {
            long value = 0;
            return PX_get_data_long(doc, data, f.px_flen, &value) > 0 ? QVariant(qint64(value)) : QVariant();
        }
        case pxfCurrency: case pxfNumber: {
            double value = 0;
            return PX_get_data_double(doc, data, f.px_flen, &value) > 0 ? QVariant(value) : QVariant();
        }
        case pxfLogical: {
            char value = 0;
            return PX_get_data_byte(doc, data, f.px_flen, &value) > 0 ? QVariant(value != 0) : QVariant();
        }
        case pxfBCD: {
            char* value = nullptr;
            const int got = PX_get_data_bcd(doc, reinterpret_cast<unsigned char*>(data), f.px_fdc, &value);
            const auto free = qScopeGuard([&] { FDoc.Free(value); });
            // Kept as text, so the decimal digits are not rounded through a double.
            return got > 0 && value ? QVariant(QString::fromLatin1(value)) : QVariant();
        }
        case pxfBytes: {
            char* value = nullptr;
            const int got = PX_get_data_bytes(doc, data, f.px_flen, &value);
            const auto free = qScopeGuard([&] { FDoc.Free(value); });
            // Copied by the field's length, so zero bytes inside stay; the alpha case above ends
            // at the first one.
            return got > 0 && value ? QVariant(QByteArray(value, f.px_flen)) : QVariant();
        }
        case pxfMemoBLOb: case pxfFmtMemoBLOb: case pxfBLOb: case pxfGraphic: case pxfOLE: {
            const QVariant value = BlobValue(data, f.px_flen, FMemo);
            // Only the two memo kinds are text and get decoded; the others stay raw bytes.
            if (!value.isNull() && (f.px_ftype == pxfMemoBLOb || f.px_ftype == pxfFmtMemoBLOb))
                return Text(value.toByteArray());
            return value;
        }
        default:
            return QVariant();
        }
    }

private:
    // A reference: the document must outlive the reader, as it does in ImportParadoxTable.
    const TParadoxDoc& FDoc;
    bool FGbk;
    QByteArray FMemo;
};

}  // namespace

void ImportParadoxTable(const QString& paradoxFile, const QString& memoFile, const QString& folder,
                        const QString& tableName)
{
    CheckHeader(paradoxFile);
    // Large objects are read from the memo file here, not by the library.
    QByteArray memo;
    if (!memoFile.isEmpty()) {
        QFile in(memoFile);
        if (!in.open(QIODevice::ReadOnly))
            Unreadable(QStringLiteral("备注文件不能打开"));
        memo = in.readAll();
    }
    TParadoxDoc doc;
    doc.Open(paradoxFile);
    pxhead_t* head = doc.Doc()->px_head;
    const int fieldCount = PX_get_num_fields(doc.Doc());
    const int recordCount = PX_get_num_records(doc.Doc());
    pxfield_t* fields = PX_get_fields(doc.Doc());
    if (!head || fieldCount <= 0 || !fields || recordCount < 0 || head->px_recordsize <= 0)
        Unreadable(doc.Reason());
    const bool gbk = head->px_doscodepage == 936;
    const TValueReader reader(doc, gbk, std::move(memo));

    TFieldDefs defs;
    QList<int> offsets;
    int offset = 0;
    for (int i = 0; i < fieldCount; ++i) {
        const TFieldType type = FieldTypeOf(fields[i]);
        if (type == ftUnknown)
            Unreadable(QStringLiteral("字段类型 %1 不认识").arg(int(fields[i].px_ftype)));
        QString name = reader.Text(QByteArray(fields[i].px_fname));
        // An empty or repeated name would not do as a column name, so the field's position stands
        // in: the third field becomes "F3".
        if (name.isEmpty() || defs.IndexOf(name) >= 0)
            name = QStringLiteral("F%1").arg(i + 1);
        defs.Add(name, type, type == ftString || type == ftBytes ? fields[i].px_flen : 0);
        // Fields lie one after another: lengths 10, 4 and 8 give offsets 0, 10 and 14 and a sum of
        // 22.
        offsets << offset;
        offset += fields[i].px_flen;
    }
    // The decoders read at these offsets in a buffer of px_recordsize bytes, so the sum must not
    // exceed it.
    if (offset > head->px_recordsize)
        Unreadable(QStringLiteral("记录长度不对"));

    // The rows go into a work file beside the target, which takes its place at the end.
    const QString target = QDir(folder).filePath(tableName);
    const QString work = target + QStringLiteral(".import");
    QFile::remove(work);
    // After a successful rename there is nothing left under this name to remove.
    const auto dropWork = qScopeGuard([&work] {
        QFile::remove(work);
        QFile::remove(work + QStringLiteral("-journal"));
    });
    const QString table = LocalTableFile::BaseName(tableName);
    {
        // The enclosing block ends before the rename, so the query is destroyed and the database
        // closed while the file still has its work name.
        QSqlDatabase db = OpenSqliteFile(work, true, QStringLiteral("数据快照"));
        const auto close = qScopeGuard([&db] { CloseSqlite(db); });
        LocalTableFile::CreateInDb(db, table, defs, TIndexDefs());
        QStringList marks;
        for (int i = 0; i < fieldCount; ++i)
            marks << QStringLiteral("?");
        // One transaction for the whole table; otherwise SQLite would commit after every row.
        db.transaction();
        QSqlQuery insert(db);
        // Quotes in the table name are doubled for SQL; three fields give "VALUES (?,?,?)", bound
        // by position below.
        insert.prepare(QStringLiteral("INSERT INTO \"%1\" VALUES (%2)")
                           .arg(QString(table).replace(u'"', QStringLiteral("\"\"")), marks.join(u',')));
        QByteArray record(head->px_recordsize, '\0');
        for (int r = 0; r < recordCount; ++r) {
            if (!PX_get_record(doc.Doc(), r, record.data()))
                Unreadable(doc.Reason());
            for (int i = 0; i < fieldCount; ++i) {
                QVariant value = reader.Read(fields[i], record.data() + offsets[i]);
                // Dates and times are stored as text in the form their column type asks for; NULL
                // is left as it is.
                if (IsDateTimeType(defs[i].DataType) && !value.isNull())
                    value = DateTimeText(value, defs[i].DataType);
                insert.bindValue(i, value);
            }
            if (!insert.exec())
                RaiseSqlError(QStringLiteral("不能读入数据快照的第 %1 行").arg(r + 1), insert.lastError());
        }
        insert.finish();
        db.commit();
    }
    // QFile::rename does not overwrite, so an existing target has to go first.
    QFile::remove(target);
    if (!QFile::rename(work, target))
        throw Exception(QStringLiteral("不能创建表文件 [%1].").arg(QDir::toNativeSeparators(target)));
}
