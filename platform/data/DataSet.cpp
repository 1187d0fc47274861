#include "platform/data/DataSet.h"
#include "platform/data/BackgroundCount.h"
#include "platform/data/Connection.h"
#include "platform/data/EngineDialect.h"
#include "platform/data/Field.h"
#include "platform/data/FilterExpression.h"
#include "platform/data/LocateCondition.h"
#include "platform/data/RowWriter.h"
#include "platform/data/SqlDialect.h"
#include "platform/data/SqliteFile.h"
#include "platform/base/Exception.h"

#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <sqlite3.h>

namespace {
constexpr int PageSize = 100;
constexpr int MaxPages = 64;
}

TDataSet::TDataSet(QObject* owner)
    : QObject(owner)
{
}

TDataSet::~TDataSet()
{
    // Closing runs no hooks of a half-destroyed subclass.
    BeforeClose = nullptr;
    FSource.reset();
}

QString TDataSet::QuoteName(const QString& name) const
{
    return SqlDialect::Quote(FConn, name);
}

QStringList TDataSet::KeyColumns() const
{
    QStringList keys;
    for (int index : FKeyIndexes)
        keys << (index < FFieldDefs.size() ? QuoteName(FColumns.value(index)) : QStringLiteral("rowid"));
    return keys;
}

void TDataSet::Open()
{
    if (Active())
        return;
    FFieldDefs.clear();
    FColumns.clear();
    FKeyIndexes.clear();
    FHiddenColumns = 0;
    FRowidKey = false;
    FOrderTable.clear();
    FSelectColumns.clear();
    FSelectFrom.clear();
    FUpdateTable.clear();
    FUpdateName.clear();
    FBinds.clear();
    try {
        OpenCursor();
    } catch (...) {
        CloseCursor();
        FConn = nullptr;
        throw;
    }
    FClosingLink = connect(FConn, &TCustomConnection::Closing, this, &TDataSet::Close, Qt::DirectConnection);
    QList<TFieldType> types;
    for (const TFieldDef& d : FFieldDefs)
        types << d.DataType;
    for (int i = 0; i < FHiddenColumns; ++i)
        types << ftLargeint;
    FSource = std::make_unique<TRowSource>(FDb, FConn->Dialect(), FSelect, FOrder, FReverseOrder, FBinds, types, FPrepared);
    UseKeyset();
    if (types.contains(ftUnknown)) {
        try {
            types = FSource->TypeFromFirstRow();
        } catch (...) {
            FSource.reset();
            CloseCursor();
            FConn = nullptr;
            throw;
        }
        for (int i = 0; i < FFieldDefs.size(); ++i)
            FFieldDefs[i].DataType = types[i];
    }
    MakeFields(types);
    FRowTypes = types;
    if (!FUpdateTable.isEmpty()) {
        TRowTarget target;
        target.Conn = FConn;
        target.Table = FUpdateTable;
        target.Name = FUpdateName;
        target.OrderTable = FOrderTable;
        target.Fields = FFieldDefs;
        target.Columns = FColumns;
        target.KeyColumns = KeyColumns();
        target.KeyIndexes = FKeyIndexes;
        target.RowidIndex = FRowidKey ? int(FFieldDefs.size()) : -1;
        FWriter = std::make_unique<TRowWriter>(FDb, std::move(target));
        PrepareWriter(*FWriter);
    }
    FState = dsBrowse;
    FRows.clear();
    FDeletedRows.clear();
    FFetched = 0;
    FFetchedAll = false;
    try {
        if (FCachedUpdates && FPacketRecords <= 0)
            FetchAllCached();
        if (FFiltered)
            BuildFilter();
        MoveTo(false, 0, false);
    } catch (...) {
        Close();
        throw;
    }
    Notify(deDataSetChange);
    if (AfterOpen)
        AfterOpen(this);
}

void TDataSet::MakeFields(const QList<TFieldType>&)
{
    qDeleteAll(FFields);
    FFields.clear();
    for (int i = 0; i < FFieldDefs.size(); ++i) {
        const TFieldDef& d = FFieldDefs[i];
        auto* f = new TField(this, i, d.Name, d.DataType, d.Size, d.Required);
        if (i >= FColumns.size() || FColumns[i].isEmpty())
            f->ReadOnly = !FUpdateTable.isEmpty() && i < FColumns.size();
        FFields.append(f);
    }
}

void TDataSet::Close()
{
    if (!Active())
        return;
    if (BeforeClose)
        BeforeClose(this);
    FState = dsInactive;
    disconnect(FClosingLink);
    FSource.reset();
    FWriter.reset();
    DropCache();
    FRows.clear();
    FDeletedRows.clear();
    FFilterRows.reset();
    FFilterExpr.reset();
    FCur.clear();
    FBuf.clear();
    FHasRecord = false;
    FBof = FEof = true;
    CloseCursor();
    qDeleteAll(FFields);
    FFields.clear();
    Notify(deDataSetChange);
}

void TDataSet::Refresh()
{
    CheckBrowse("Refresh");
    if (FCachedUpdates && CachedChangeCount() > 0)
        throw Exception(QStringLiteral("数据集 [%1] 还有没有应用的修改,不能刷新.").arg(objectName()));
    const qint64 pos = FFromEnd ? -1 : FPos;
    RefreshCursor();
    FSource->Reset();
    FSource->SetKnownCount(std::nullopt);
    DropCache();
    if (FCachedUpdates) {
        FRows.clear();
        FFetched = 0;
        FFetchedAll = false;
        if (FPacketRecords <= 0)
            FetchAllCached();
    }
    if (FFiltered)
        BuildFilter();
    if (pos >= 0)
        MoveTo(false, pos, false);
    else
        MoveTo(true, 0, false);
    if (!FHasRecord && pos > 0)
        Last();
    Notify(deDataSetChange);
}

TField* TDataSet::FindField(const QString& name) const
{
    for (TField* f : FFields)
        if (f->FieldName().compare(name, Qt::CaseInsensitive) == 0)
            return f;
    return nullptr;
}

TField* TDataSet::FieldByName(const QString& name) const
{
    TField* f = FindField(name);
    if (!f)
        throw Exception(QStringLiteral("字段 [%1] 没有找到.").arg(name));
    return f;
}

void TDataSet::MoveField(TField* field, int index)
{
    const int from = int(FFields.indexOf(field));
    if (from < 0)
        return;
    index = std::clamp(index, 0, int(FFields.size()) - 1);
    FFields.move(from, index);
    Notify(deDataSetChange);
}

QStringList TDataSet::FieldNames() const
{
    QStringList out;
    for (TField* f : FFields)
        out << f->FieldName();
    return out;
}

void TDataSet::DropCache()
{
    for (TCache& c : FCache) {
        c.Pages.clear();
        c.Order.clear();
    }
}

qint64 TDataSet::SourcePos(qint64 viewPos) const
{
    if (!FFilterRows)
        return viewPos;
    return viewPos >= 0 && viewPos < qint64(FFilterRows->size()) ? (*FFilterRows)[size_t(viewPos)] : -1;
}

bool TDataSet::Load(bool fromEnd, qint64 pos, TRecord* out)
{
    if (pos < 0)
        return false;
    if (FFilterRows) {
        fromEnd = false;
        pos = SourcePos(pos);
        if (pos < 0)
            return false;
    }
    if (FCachedUpdates) {
        if (fromEnd || !FetchCached(pos))
            return false;
        if (out)
            *out = FRows[size_t(pos)].Current;
        return true;
    }
    TCache& cache = FCache[fromEnd ? 1 : 0];
    const qint64 page = pos / PageSize;
    const qint64 i = pos - page * PageSize;
    auto it = cache.Pages.find(page);
    // A page read on after a row (LoadNext) holds no rows before it: it is read
    // again from its start.
    if (it != cache.Pages.end() && i < it->second.size() && it->second.at(i).isEmpty()) {
        cache.Order.removeOne(page);
        cache.Pages.erase(it);
        it = cache.Pages.end();
    }
    if (it == cache.Pages.end())
        it = KeepPage(cache, page, FSource->Fetch(fromEnd, page * PageSize, PageSize));
    if (i >= it->second.size())
        return false;
    if (out)
        *out = it->second.at(i);
    return true;
}

std::map<qint64, QList<TRecord>>::iterator TDataSet::KeepPage(TCache& cache, qint64 page, QList<TRecord> rows)
{
    if (int(cache.Order.size()) >= MaxPages)
        cache.Pages.erase(cache.Order.takeFirst());
    cache.Order.append(page);
    return cache.Pages.insert_or_assign(page, std::move(rows)).first;
}

// The record after the current one in a forward walk. Where its page is not read
// yet (the reading began again after a post, a refresh or a locate), it is read on
// after the current record by the order's key, not from its place: rows that other
// processes inserted or deleted before it meanwhile have moved the places, and a
// read from the place would give a record again or step over one.
bool TDataSet::LoadNext(TRecord* out)
{
    const qint64 pos = FPos + 1;
    if (FFilterRows || FCachedUpdates || !FSource->HasKeyset())
        return Load(false, pos, out);
    TCache& cache = FCache[0];
    const qint64 page = pos / PageSize;
    if (cache.Pages.find(page) == cache.Pages.end()) {
        const qint64 skip = pos - page * PageSize;
        QList<TRecord> rows(skip);  // the places before it are not read
        // A record edited here goes on from where it stood when it was read: an edit
        // of its key may have moved it elsewhere in the order.
        const TRecord* after = FWrittenPos == FPos && !FFromEnd ? &FWrittenFrom : &FCur;
        rows += FSource->Fetch(false, pos, int(PageSize - skip), after);
        KeepPage(cache, page, std::move(rows));
    }
    return Load(false, pos, out);
}

// A forward read goes on after a row by the order's columns where the order is on
// the key alone (the rowid, or the key's columns, so no two rows are alike in it)
// and the engine compares rows of values (SQLite, PostgreSQL). Each key field
// holds an integer, a float or a text, which the engine compares as it orders it,
// bound as read. An order on other fields (which may hold nulls, sorted first by
// one engine and last by another) reads from places as before.
void TDataSet::UseKeyset()
{
    const TNativeApi api = FConn->Dialect().NativeApi();
    const QString by = QStringLiteral("ORDER BY ");
    if (api == TNativeApi::None || FSelectColumns.isEmpty() || !FBinds.isEmpty() || !FOrder.startsWith(by))
        return;
    QStringList columns = FOrder.mid(by.size()).split(QStringLiteral(", "));
    QList<int> indexes;
    bool byRowid = false;
    for (const QString& column : std::as_const(columns)) {
        const int at = int(FSelectColumns.indexOf(column));
        if (at < 0)
            return;
        if (FRowidKey && at == FFieldDefs.size()) {
            byRowid = true;
        } else {
            const TFieldType type = FFieldDefs[at].DataType;
            if (!FKeyIndexes.contains(at) || (!IsIntegerType(type) && !IsFloatType(type) && !IsTextType(type)))
                return;
        }
        indexes << at;
    }
    const bool wholeKey = !FKeyIndexes.isEmpty() &&
                          std::all_of(FKeyIndexes.begin(), FKeyIndexes.end(), [&](int key) { return indexes.contains(key); });
    if (!byRowid && !wholeKey)
        return;
    FSource->SetKeyset(std::move(columns), std::move(indexes));
}

bool TDataSet::RecordAt(qint64 position, TRecord* record)
{
    if (!Active())
        return false;
    Normalize();
    return Load(false, position, record);
}

QString TDataSet::TextOf(TField* field, const TRecord& record, bool display)
{
    const TRecord* saved = FCandidate;
    FCandidate = &record;
    QString text;
    try {
        text = display ? field->DisplayText() : field->Text();
    } catch (...) {
        FCandidate = saved;
        throw;
    }
    FCandidate = saved;
    return text;
}

void TDataSet::MoveTo(bool fromEnd, qint64 pos, bool scrolled)
{
    FWrittenPos = -1;
    TRecord row;
    if (Load(fromEnd, pos, &row)) {
        FFromEnd = fromEnd && !FFilterRows;
        FPos = pos;
        FCur = row;
        FHasRecord = true;
        FBof = FEof = false;
    } else {
        FHasRecord = false;
        FCur.clear();
        FFromEnd = false;
        FPos = 0;
        FBof = FEof = true;
    }
    if (scrolled) {
        Notify(deDataSetScroll);
        if (AfterScroll)
            AfterScroll(this);
    }
}

void TDataSet::CheckBrowse(const char* what)
{
    if (!Active())
        throw Exception(QStringLiteral("数据集 [%1] 没有打开,不能%2.").arg(objectName(), QLatin1String(what)));
    if (FState == dsEdit || FState == dsInsert)
        Post();
}

void TDataSet::First()
{
    CheckBrowse("First");
    // A walk from the first row reads the rows as they are now: pages kept from an
    // earlier walk may end where the table ended then, before another user's inserts.
    // Just opened (nothing walked yet), the pages are fresh.
    if (!FCachedUpdates && (FPos > 0 || FEof))
        DropCache();
    MoveTo(false, 0);
    FBof = true;
}

void TDataSet::Last()
{
    CheckBrowse("Last");
    if (FCachedUpdates && !FFilterRows) {
        FetchAllCached();
        MoveTo(false, qint64(FRows.size()) - 1);
    } else if (FSource->CanReverse() && !FFilterRows) {
        MoveTo(true, 0);
    } else {
        const qint64 n = FFilterRows ? qint64(FFilterRows->size()) : FSource->Count();
        MoveTo(false, n - 1);
    }
    FEof = true;
}

void TDataSet::Next()
{
    CheckBrowse("Next");
    Step(true);
}

void TDataSet::Prior()
{
    CheckBrowse("Prior");
    Step(false);
}

// One record on (forward) or back. Past either end the cursor stays where it is and
// only the end flag of that side is set.
void TDataSet::Step(bool forward)
{
    bool& passedEnd = forward ? FEof : FBof;
    bool& otherEnd = forward ? FBof : FEof;
    if (!FHasRecord) {
        passedEnd = true;
        return;
    }
    TRecord row;
    const qint64 target = (forward != FFromEnd) ? FPos + 1 : FPos - 1;
    const bool found = forward && !FFromEnd ? LoadNext(&row) : target >= 0 && Load(FFromEnd, target, &row);
    if (found) {
        FWrittenPos = -1;
        FPos = target;
        FCur = row;
        FBof = FEof = false;
        Notify(deDataSetScroll);
        if (AfterScroll)
            AfterScroll(this);
    } else {
        passedEnd = true;
        otherEnd = false;
    }
}

int TDataSet::MoveBy(int distance)
{
    int moved = 0;
    while (distance > 0 && !FEof) {
        Next();
        if (!FEof) { ++moved; --distance; }
    }
    while (distance < 0 && !FBof) {
        Prior();
        if (!FBof) { --moved; ++distance; }
    }
    return moved;
}

void TDataSet::Normalize()
{
    if (!FFromEnd)
        return;
    const qint64 n = FSource->Count();
    FPos = n - 1 - FPos;
    FFromEnd = false;
}

int TDataSet::RecNo()
{
    if (!Active() || !FHasRecord)
        return 0;
    if (FState == dsInsert)
        return 0;
    Normalize();
    return int(FPos + 1);
}

void TDataSet::SetRecNo(int recNo)
{
    CheckBrowse("RecNo");
    MoveTo(false, qint64(recNo) - 1);
}

std::optional<int> TDataSet::KnownRecordCount() const
{
    if (!Active())
        return 0;
    if (FFilterRows)
        return int(FFilterRows->size());
    if (FCachedUpdates)
        return FFetchedAll ? std::optional<int>(int(FRows.size())) : std::nullopt;
    if (const std::optional<qint64> known = FSource->KnownCount())
        return int(*known);
    return std::nullopt;
}

std::unique_ptr<TBackgroundCount> TDataSet::CountAside()
{
    if (KnownRecordCount() || FCachedUpdates)
        return nullptr;
    // Rows read on after a row by their order's key are then walked by those keys,
    // which marks places to jump to (see TRowSource::SetMilestones).
    QString keys;
    if (FSource->HasKeyset() && !FSelectFrom.isEmpty())
        keys = QStringLiteral("SELECT %1 FROM %2 %3").arg(FSource->KeysetColumns().join(QStringLiteral(", ")), FSelectFrom, FOrder);
    // A plain read of a table is counted as the table's rows, which the engine
    // counts without reading them.
    const QString count = !FSelectFrom.isEmpty() && FBinds.isEmpty()
                              ? QStringLiteral("SELECT COUNT(*) FROM %1").arg(FSelectFrom)
                              : QStringLiteral("SELECT COUNT(*) FROM (%1) qm_count").arg(FSelect);
    return TBackgroundCount::Start(FDb, count, FBinds, keys, TRowSource::MilestoneStride);
}

void TDataSet::TakeCount(qint64 rows)
{
    if (!KnownRecordCount() && !FCachedUpdates)
        FSource->SetKnownCount(rows);
}

void TDataSet::TakeMilestones(const TBackgroundCount& count)
{
    if (Active() && !FCachedUpdates)
        FSource->SetMilestones(count.Milestones(), count.Stride());
}

int TDataSet::RecordCount()
{
    if (!Active())
        return 0;
    if (FFilterRows)
        return int(FFilterRows->size());
    if (FCachedUpdates) {
        FetchAllCached();
        return int(FRows.size());
    }
    return int(FSource->Count());
}

QVariant TDataSet::FieldValue(int index) const
{
    return FieldValueRef(index);
}

const QVariant& TDataSet::FieldValueRef(int index) const
{
    static const QVariant none;
    const TRecord* row = FCandidate ? FCandidate
                       : (FState == dsEdit || FState == dsInsert) ? &FBuf
                       : FHasRecord ? &FCur : nullptr;
    if (!row || index < 0 || index >= row->size())
        return none;
    return row->at(index);
}

void TDataSet::SetFieldValue(int index, const QVariant& value)
{
    if (FState != dsEdit && FState != dsInsert)
        throw Exception(QStringLiteral("数据集不在编辑状态,不能修改字段 [%1].").arg(FFields.value(index) ? FFields[index]->FieldName() : QString()));
    FBuf[index] = value;
    FModified = true;
    Notify(deFieldChange, FFields.value(index));
}

bool TDataSet::CanModify() const
{
    return Active() && !ReadOnly && !FUpdateTable.isEmpty();
}

void TDataSet::Edit()
{
    if (FState == dsEdit || FState == dsInsert)
        return;
    CheckBrowse("Edit");
    if (!CanModify())
        throw Exception(QStringLiteral("数据集 [%1] 是只读的,不能修改.").arg(objectName()));
    if (!FHasRecord) {
        Append();
        return;
    }
    FBuf = FCur;
    FState = dsEdit;
    FModified = false;
    Notify(deUpdateState);
}

void TDataSet::Insert()
{
    BeginInsert(false);
}

// Where the new record goes is settled before anyone hears of it: a view shows it
// in its place at once.
void TDataSet::BeginInsert(bool atEnd)
{
    CheckBrowse("Insert");
    if (!CanModify())
        throw Exception(QStringLiteral("数据集 [%1] 是只读的,不能插入记录.").arg(objectName()));
    FSaved = FCur;
    FSavedHas = FHasRecord;
    FInsertAtEnd = atEnd || !FHasRecord;
    FBuf = TRecord(FFieldDefs.size() + FHiddenColumns);
    FState = dsInsert;
    FModified = false;
    if (OnNewRecord)
        OnNewRecord(this);
    Notify(deUpdateState);
}

void TDataSet::Append()
{
    BeginInsert(true);
}

int TDataSet::InsertPosition()
{
    if (FState != dsInsert)
        return -1;
    if (FInsertAtEnd || !FSavedHas)
        return RecordCount();
    Normalize();
    return int(FPos);
}

void TDataSet::Cancel()
{
    if (FState != dsEdit && FState != dsInsert)
        return;
    FState = dsBrowse;
    FBuf.clear();
    FModified = false;
    Notify(deUpdateState);
    Notify(deRecordChange);
}

QVariantList TDataSet::KeyOf(const TRecord& row) const
{
    QVariantList key;
    for (int i : FKeyIndexes)
        key << row.value(i);
    return key;
}

void TDataSet::PrepareWriter(TRowWriter&)
{
}

void TDataSet::ResetSource()
{
    FSource = std::make_unique<TRowSource>(FDb, FConn->Dialect(), FSelect, FOrder, FReverseOrder, FBinds, FRowTypes, FPrepared);
    UseKeyset();
    if (FWriter)
        FWriter->Db() = FDb;
    DropCache();
}

// Before a write this dataset's own reading lets go of the table: an open read
// would hold the connection on a view of the table older than another process's
// last write, and SQLite refuses a write from such a view.
void TDataSet::WriteUpdate()
{
    FSource->Reset();
    // A row whose key changes takes another place in the order.
    if (KeyOf(FCur) != KeyOf(FBuf))
        FSource->SetMilestones({}, 0);
    TRecord read = FCur;
    FCur = FWriter->Update(FCur, FBuf);
    FWrittenPos = FPos;
    FWrittenFrom = std::move(read);
}

void TDataSet::WriteInsert()
{
    const TRecord* after = !FInsertAtEnd && FSavedHas ? &FSaved : nullptr;
    FSource->Reset();
    FWrittenPos = -1;
    FCur = FWriter->Insert(FBuf, after);
    if (FWriter->TakeOrderChanged())
        NaturalOrderChanged();
}

void TDataSet::Post()
{
    if (FState != dsEdit && FState != dsInsert)
        return;
    if (BeforePost)
        BeforePost(this);
    for (int i = 0; i < FFields.size(); ++i) {
        TField* f = FFields[i];
        if (f->Required && FBuf[i].isNull() && f->DataType() != ftAutoInc && !f->ReadOnly)
            throw Exception(QStringLiteral("字段 [%1] 必须有值.").arg(f->DisplayLabel()));
    }
    const bool inserting = FState == dsInsert;
    // What the post writes fits its fields; a value it leaves as it was read is not
    // its business.
    for (int i = 0; i < FFields.size(); ++i)
        if (inserting || i >= FCur.size() || FBuf[i] != FCur[i])
            FFields[i]->CheckSize(FBuf[i]);
    if (FCachedUpdates) {
        PostCached(inserting);
        FState = dsBrowse;
        FModified = false;
        FBuf.clear();
        FHasRecord = true;
        FBof = FEof = false;
        Notify(deUpdateState);
        Notify(deDataSetChange);
        if (AfterPost)
            AfterPost(this);
        return;
    }
    if (inserting)
        WriteInsert();
    else
        WriteUpdate();
    FState = dsBrowse;
    FModified = false;
    FBuf.clear();
    FHasRecord = true;
    FSource->Reset();
    DropCache();
    if (inserting) {
        // Other processes may have added rows too: counted again when asked.
        FSource->SetKnownCount(std::nullopt);
        if (FFilterRows) {
            BuildFilter();
            FFromEnd = false;
        } else if (FInsertAtEnd || !FSavedHas) {
            if (FSource->CanReverse()) {
                FFromEnd = true;
                FPos = 0;
            } else {
                FFromEnd = false;
                FPos = FSource->Count() - 1;
            }
        } else {
            Normalize();
        }
    }
    FBof = FEof = false;
    Notify(deUpdateState);
    Notify(deDataSetChange);
    if (AfterPost)
        AfterPost(this);
}

void TDataSet::Delete()
{
    if (FState == dsInsert) {
        Cancel();
        return;
    }
    if (FState == dsEdit)
        Cancel();
    CheckBrowse("Delete");
    if (!CanModify())
        throw Exception(QStringLiteral("数据集 [%1] 是只读的,不能删除记录.").arg(objectName()));
    if (!FHasRecord)
        throw Exception(QStringLiteral("没有可以删除的记录."));
    if (FCachedUpdates) {
        DeleteCached();
    } else {
        FSource->Reset();
        FWriter->Delete(FCur);
        FSource->Reset();
        DropCache();
        FSource->SetKnownCount(std::nullopt);
    }
    if (FFilterRows)
        BuildFilter();
    const bool fromEnd = FFromEnd;
    qint64 pos = FPos;
    if (fromEnd && pos > 0)
        --pos;
    TRecord row;
    if (Load(fromEnd, pos, &row)) {
        MoveTo(fromEnd, pos);
    } else if (pos > 0) {
        MoveTo(fromEnd, pos - 1);
        if (!fromEnd)
            FEof = true;
    } else {
        MoveTo(false, 0);
    }
    Notify(deDataSetChange);
}

TBookmark TDataSet::GetBookmark()
{
    if (!Active() || !FHasRecord)
        return TBookmark();
    Normalize();
    return TBookmark{FPos, KeyOf(FCur)};
}

void TDataSet::GotoBookmark(const TBookmark& bookmark)
{
    CheckBrowse("GotoBookmark");
    if (!bookmark.IsValid())
        return;
    Normalize();
    TRecord row;
    if (Load(false, bookmark.Position, &row) && (FKeyIndexes.isEmpty() || KeyOf(row) == bookmark.Key)) {
        MoveTo(false, bookmark.Position);
        return;
    }
    // The record moved: look for its key.
    if (!FKeyIndexes.isEmpty()) {
        for (qint64 p = 0; Load(false, p, &row); ++p)
            if (KeyOf(row) == bookmark.Key) {
                MoveTo(false, p);
                return;
            }
    }
    throw Exception(QStringLiteral("书签所指的记录已不存在."));
}

void TDataSet::ApplyFilter()
{
    if (!FFiltered || !Active())
        return;
    try {
        BuildFilter();
    } catch (...) {
        // A filter that cannot be applied leaves the dataset unfiltered.
        FFiltered = false;
        FFilterRows.reset();
        FFilterExpr.reset();
        DropCache();
        MoveTo(false, 0);
        Notify(deDataSetChange);
        throw;
    }
    MoveTo(false, 0);
    Notify(deDataSetChange);
}

void TDataSet::SetFilter(const QString& filter)
{
    FFilter = filter;
    ApplyFilter();
}

void TDataSet::SetFiltered(bool filtered)
{
    if (FFiltered == filtered)
        return;
    FFiltered = filtered;
    if (!Active())
        return;
    if (filtered) {
        ApplyFilter();
        return;
    }
    FFilterRows.reset();
    FFilterExpr.reset();
    DropCache();
    MoveTo(false, 0);
    Notify(deDataSetChange);
}

void TDataSet::SetFilterOptions(int options)
{
    FFilterOptions = options;
    ApplyFilter();
}

void TDataSet::SetOnFilterRecord(std::function<bool(TDataSet*)> filter)
{
    FOnFilterRecord = std::move(filter);
    ApplyFilter();
}

bool TDataSet::Accepts(const TRecord& row)
{
    if (FFilterExpr && !FFilterExpr->Matches(row))
        return false;
    if (FOnFilterRecord) {
        FCandidate = &row;
        bool ok = false;
        try {
            ok = FOnFilterRecord(this);
        } catch (...) {
            FCandidate = nullptr;
            throw;
        }
        FCandidate = nullptr;
        return ok;
    }
    return true;
}

void TDataSet::BuildFilter()
{
    FFilterRows.reset();
    FFilterExpr = std::make_unique<TFilterExpression>(
        FFilter,
        [this](const QString& name) {
            for (int i = 0; i < FFieldDefs.size(); ++i)
                if (FFieldDefs[i].Name.compare(name, Qt::CaseInsensitive) == 0)
                    return TFilterExpression::TFieldRef{i, FFieldDefs[i].DataType};
            return TFilterExpression::TFieldRef{-1, ftUnknown};
        },
        FFilterOptions & foCaseInsensitive, !(FFilterOptions & foNoPartialCompare));
    DropCache();
    if (FilterInEngine())
        return;
    // Without a record filter only the fields the filter reads are read.
    if (!FOnFilterRecord && !FCachedUpdates) {
        QList<bool> wanted(FFieldDefs.size() + FHiddenColumns, false);
        for (int index : FFilterExpr->FieldIndexes())
            wanted[index] = true;
        FSource->SetWantedColumns(wanted);
    }
    const auto allColumns = qScopeGuard([this] { FSource->SetWantedColumns({}); });
    auto rows = std::make_unique<std::vector<qint64>>();
    qint64 pos = 0;
    for (;;) {
        const QList<TRecord> chunk = FetchBase(pos, 1000);
        for (const TRecord& r : chunk) {
            if (Accepts(r))
                rows->push_back(pos);
            ++pos;
        }
        if (chunk.size() < 1000)
            break;
    }
    FFilterRows = std::move(rows);
    FFromEnd = false;
}

// The positions of the rows the filter takes, with the condition tested by the
// engine on each row as the rows are read in their order (a total one, so that the
// positions are those of the rows read): one small value per row
// instead of every row made into values here. False where that cannot give exactly
// what testing each row here gives (a record filter, pending changes, another
// engine, a filter without an SQL form, a row holding a value in another form
// than its field's): the caller tests every row itself then.
bool TDataSet::FilterInEngine()
{
    if (FOnFilterRecord || FCachedUpdates || !FBinds.isEmpty() || FSelectColumns.isEmpty() || FOrder.isEmpty() ||
        FConn->Dialect().NativeApi() != TNativeApi::Sqlite)
        return false;
    QVariantList binds;
    const std::optional<QString> condition = FFilterExpr->SqliteCondition(FSelectColumns, binds);
    sqlite3* handle = SqliteHandle(FDb);
    if (!condition || !handle)
        return false;
    const QByteArray sql = QStringLiteral("SELECT %1 AS qm_filter FROM %2 %3").arg(*condition, FSelectFrom, FOrder).toUtf8();
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(handle, sql.constData(), int(sql.size()), &raw, nullptr) != SQLITE_OK) {
        sqlite3_finalize(raw);
        return false;
    }
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> statement(raw, sqlite3_finalize);
    for (int i = 0; i < binds.size(); ++i) {
        if (binds[i].metaType().id() == QMetaType::Double) {
            sqlite3_bind_double(raw, i + 1, binds[i].toDouble());
        } else {
            const QString text = binds[i].toString();
            sqlite3_bind_text16(raw, i + 1, text.utf16(), int(text.size() * sizeof(QChar)), SQLITE_TRANSIENT);
        }
    }
    auto rows = std::make_unique<std::vector<qint64>>();
    qint64 pos = 0;
    int step;
    while ((step = sqlite3_step(raw)) == SQLITE_ROW) {
        if (sqlite3_column_type(raw, 0) == SQLITE_NULL)
            return false;
        if (sqlite3_column_int(raw, 0))
            rows->push_back(pos);
        ++pos;
    }
    if (step != SQLITE_DONE)
        throw Exception(QStringLiteral("筛选记录时出错: %1").arg(QString::fromUtf8(sqlite3_errmsg(handle))));
    FFilterRows = std::move(rows);
    FFromEnd = false;
    return true;
}

bool TDataSet::Locate(const QString& fieldNames, const QVariantList& values, int options)
{
    CheckBrowse("Locate");
    const QStringList names = fieldNames.split(u';', Qt::SkipEmptyParts);
    QList<TField*> fields;
    for (const QString& n : names)
        fields << FieldByName(n.trimmed());
    const Qt::CaseSensitivity cs = (options & loCaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    auto match = [&](const TRecord& row) {
        for (int i = 0; i < fields.size(); ++i) {
            const QVariant have = row.value(fields[i]->Slot());
            const QVariant want = ToFieldValue(values.value(i), fields[i]->DataType());
            if (have.isNull() || want.isNull()) {
                if (have.isNull() != want.isNull())
                    return false;
                continue;
            }
            if (IsNumericType(fields[i]->DataType())) {
                if (have.toDouble() != want.toDouble())
                    return false;
            } else if (IsDateTimeType(fields[i]->DataType())) {
                if (have != want)
                    return false;
            } else {
                const QString h = have.toString(), w = want.toString();
                if ((options & loPartialKey) ? !h.startsWith(w, cs) : h.compare(w, cs) != 0)
                    return false;
            }
        }
        return true;
    };
    QVariantList binds;
    if (const std::optional<QString> sql = LocateStatement(fields, values, options, binds)) {
        TRecord row;
        const std::optional<qint64> pos = FSource->FindRow(*sql, binds, match, &row);
        if (!pos)
            return false;
        LandOn(*pos, std::move(row));
        return true;
    }
    Normalize();
    TRecord row;
    for (qint64 p = 0; Load(false, p, &row); ++p)
        if (match(row)) {
            MoveTo(false, p);
            return true;
        }
    return false;
}

// A locate over a table's rows asks the engine, in one statement, for the rows that
// may match, in the dataset's order and with their positions: a walk from row to row
// would read the table in several statements, and rows that another process inserts
// or deletes meanwhile would shift under it, so that it could step over the very
// row it looks for. Nothing where the dataset's rows are not a table's in a known
// order on an engine this can ask (a statement of the user's own, pending changes,
// a filter): the walk serves those.
std::optional<QString> TDataSet::LocateStatement(const QList<TField*>& fields, const QVariantList& values, int options,
                                                 QVariantList& binds)
{
    const TNativeApi api = FConn->Dialect().NativeApi();
    if (api == TNativeApi::None || FCachedUpdates || FFilterRows || !FBinds.isEmpty() || FSelectColumns.isEmpty() ||
        FOrder.isEmpty())
        return std::nullopt;
    QStringList terms;
    for (int i = 0; i < fields.size(); ++i) {
        const int slot = fields[i]->Slot();
        if (slot >= FSelectColumns.size())
            continue;
        const QVariant want = ToFieldValue(values.value(i), fields[i]->DataType());
        const QString term = LocateCondition(api, FSelectColumns[slot], fields[i]->DataType(), want, options, binds);
        if (!term.isEmpty())
            terms << term;
    }
    return QStringLiteral("SELECT * FROM (SELECT %1, ROW_NUMBER() OVER (%2) - 1 AS qm_pos, CASE WHEN %3 THEN 1 ELSE 0 END AS qm_hit "
                          "FROM %4) qm_l WHERE qm_hit = 1 ORDER BY qm_pos")
        .arg(FSelectColumns.join(QStringLiteral(", ")), FOrder,
             terms.isEmpty() ? QStringLiteral("1 = 1") : terms.join(QStringLiteral(" AND ")), FSelectFrom);
}

// The cursor stands on a row read afresh at a position: what was read before (the
// cached pages, an open statement) may come from an older state of the table, so it
// goes, and so does a count that the position shows to be out of date.
void TDataSet::LandOn(qint64 pos, TRecord row)
{
    FSource->Reset();
    if (const std::optional<qint64> known = FSource->KnownCount(); known && pos >= *known)
        FSource->SetKnownCount(std::nullopt);
    DropCache();
    FWrittenPos = -1;
    FFromEnd = false;
    FPos = pos;
    FCur = std::move(row);
    FHasRecord = true;
    FBof = FEof = false;
    Notify(deDataSetScroll);
    if (AfterScroll)
        AfterScroll(this);
}

void TDataSet::DisableControls()
{
    ++FDisableCount;
}

void TDataSet::EnableControls()
{
    if (FDisableCount > 0 && --FDisableCount == 0 && FPendingChange) {
        FPendingChange = false;
        Q_EMIT DataEvent(deDataSetChange, nullptr);
    }
}

void TDataSet::Notify(TDataEvent event, TField* field)
{
    if (FDisableCount > 0) {
        FPendingChange = true;
        return;
    }
    Q_EMIT DataEvent(event, field);
}
