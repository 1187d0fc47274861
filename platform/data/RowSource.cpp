#include "platform/data/RowSource.h"
#include "platform/data/Connection.h"
#include "platform/data/EngineDialect.h"
#include "platform/data/PreparedStatements.h"
#include "platform/data/SqliteFile.h"
#include "platform/base/Exception.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <limits>
#include <utility>
#include <sqlite3.h>

namespace {
// How far a stream reads on to reach a later position instead of re-running.
constexpr qint64 SkipLimit = 4096;
}

TRowSource::TRowSource(QSqlDatabase db, const TEngineDialect& dialect, QString select, QString order,
                       QString reverseOrder, QVariantList binds, QList<TFieldType> types, TPreparedStatements* prepared)
    : FDb(db), FDialect(dialect), FSelect(std::move(select)), FOrder(std::move(order)), FReverseOrder(std::move(reverseOrder)),
      FBinds(std::move(binds)), FTypes(std::move(types)), FPrepared(prepared)
{
}

TRowSource::~TRowSource()
{
    for (Stream& s : FStreams)
        Release(s);
}

// Hands the stream's statement back to the kept statements (or frees it).
void TRowSource::GiveBack(Stream& s)
{
    if (FPrepared && (s.Query || s.Stmt)) {
        TPreparedStatements::TStatement statement;
        statement.Query = std::move(s.Query);
        statement.Stmt = s.Stmt.release();
        FPrepared->Give(s.Sql, std::move(statement));
    }
    s.Query.reset();
    s.Stmt.reset();
}

void TRowSource::Release(Stream& s)
{
    GiveBack(s);
    s = Stream();
}

void TRowSource::TStmtCloser::operator()(sqlite3_stmt* stmt) const
{
    sqlite3_finalize(stmt);
}

namespace {
[[noreturn]] void RaiseSqliteError(sqlite3* db, const QString& what, int code)
{
    const QString message = QString::fromUtf8(sqlite3_errmsg(db));
    RaiseSqlError(QStringLiteral("读取记录时出错"), QSqlError(what, message, QSqlError::StatementError, QString::number(code)));
}

// Binds a value as the engine's driver would bind it.
int BindSqliteValue(sqlite3_stmt* stmt, int index, const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return sqlite3_bind_null(stmt, index);
    switch (v.metaType().id()) {
    case QMetaType::QByteArray: {
        const QByteArray bytes = v.toByteArray();
        return sqlite3_bind_blob(stmt, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
    }
    case QMetaType::Bool: case QMetaType::Int: case QMetaType::Short: case QMetaType::UShort:
    case QMetaType::Char: case QMetaType::SChar: case QMetaType::UChar:
        return sqlite3_bind_int(stmt, index, v.toInt());
    case QMetaType::Double: case QMetaType::Float:
        return sqlite3_bind_double(stmt, index, v.toDouble());
    case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::Long:
        return sqlite3_bind_int64(stmt, index, v.toLongLong());
    case QMetaType::ULongLong: case QMetaType::ULong:
        return sqlite3_bind_int64(stmt, index, qint64(v.toULongLong()));
    case QMetaType::QDateTime:
        return sqlite3_bind_text16(stmt, index, v.toDateTime().toString(Qt::ISODateWithMs).utf16(), -1, SQLITE_TRANSIENT);
    case QMetaType::QTime:
        return sqlite3_bind_text16(stmt, index, v.toTime().toString(u"hh:mm:ss.zzz").utf16(), -1, SQLITE_TRANSIENT);
    default: {
        const QString text = v.toString();
        return sqlite3_bind_text16(stmt, index, text.utf16(), int(text.size() * sizeof(QChar)), SQLITE_TRANSIENT);
    }
    }
}
} // namespace

void TRowSource::PrepareSqlite(Stream& s, const QString& sql, const QVariantList& binds)
{
    sqlite3* db = SqliteHandle(FDb);
    if (!db)
        throw Exception(QStringLiteral("读取记录时出错,数据库连接没有打开."));
    sqlite3_stmt* stmt = nullptr;
    const int rc = sqlite3_prepare16_v2(db, sql.utf16(), int(sql.size() * sizeof(QChar)), &stmt, nullptr);
    s.Stmt.reset(stmt);
    if (rc != SQLITE_OK || !stmt)
        RaiseSqliteError(db, QStringLiteral("Unable to execute statement"), rc);
    BindSqlite(s, binds);
}

void TRowSource::BindSqlite(Stream& s, const QVariantList& binds)
{
    sqlite3_stmt* stmt = s.Stmt.get();
    for (int i = 0; i < binds.size(); ++i) {
        const int bound = BindSqliteValue(stmt, i + 1, binds[i]);
        if (bound != SQLITE_OK)
            RaiseSqliteError(sqlite3_db_handle(stmt), QStringLiteral("Unable to bind parameters"), bound);
    }
}

bool TRowSource::StepRow(Stream& s)
{
    if (std::exchange(s.Stepped, false))
        return true;
    if (s.Rows)
        return ++s.Taken < s.Rows->size();
    if (!s.Stmt) {
        if (s.Query->next())
            return true;
        // A result the driver could not read on is an error, not its end.
        if (s.Query->lastError().isValid())
            RaiseSqlError(QStringLiteral("读取记录时出错"), s.Query->lastError());
        return false;
    }
    const int rc = sqlite3_step(s.Stmt.get());
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    RaiseSqliteError(sqlite3_db_handle(s.Stmt.get()), QStringLiteral("Unable to fetch row"), rc);
}

TRecord TRowSource::ReadRow(Stream& s) const
{
    if (s.Rows)
        return s.Rows->at(s.Taken);
    const int cols = FTypes.size();
    TRecord row;
    row.reserve(cols);
    if (!s.Stmt) {
        for (int c = 0; c < cols; ++c)
            row.append(ToFieldValue(s.Query->value(c), FTypes[c]));
        return row;
    }
    // The values the driver would give (integers, doubles, UTF-16 text, bytes),
    // made directly in the field's form where that is the same value.
    sqlite3_stmt* st = s.Stmt.get();
    for (int c = 0; c < cols; ++c) {
        const TFieldType type = FTypes[c];
        if (!FWanted.isEmpty() && !FWanted.value(c)) {
            row.append(QVariant());
            continue;
        }
        switch (sqlite3_column_type(st, c)) {
        case SQLITE_NULL:
            row.append(QVariant());
            break;
        case SQLITE_INTEGER: {
            const qint64 n = sqlite3_column_int64(st, c);
            row.append(IsIntegerType(type) ? QVariant(n) : ToFieldValue(QVariant(n), type));
            break;
        }
        case SQLITE_FLOAT: {
            const double d = sqlite3_column_double(st, c);
            row.append(IsFloatType(type) ? QVariant(d) : ToFieldValue(QVariant(d), type));
            break;
        }
        case SQLITE_BLOB: {
            const char* blob = static_cast<const char*>(sqlite3_column_blob(st, c));
            row.append(ToFieldValue(QByteArray(blob, sqlite3_column_bytes(st, c)), type));
            break;
        }
        default: {
            const auto* text = static_cast<const QChar*>(sqlite3_column_text16(st, c));
            QString value(text, sqlite3_column_bytes16(st, c) / qsizetype(sizeof(QChar)));
            row.append(IsTextType(type) ? QVariant(std::move(value)) : ToFieldValue(value, type));
            break;
        }
        }
    }
    return row;
}

QList<TFieldType> TRowSource::TypeFromFirstRow()
{
    if (!FTypes.contains(ftUnknown))
        return FTypes;
    Stream& s = FStreams[0];
    Restart(s, false, 0, 1);
    const bool row = StepRow(s);
    s.Stepped = row;
    s.Done = !row;
    for (int c = 0; c < FTypes.size(); ++c) {
        if (FTypes[c] != ftUnknown)
            continue;
        const int stored = !row || !s.Stmt ? SQLITE_TEXT : sqlite3_column_type(s.Stmt.get(), c);
        FTypes[c] = stored == SQLITE_INTEGER ? ftLargeint : stored == SQLITE_FLOAT ? ftFloat : stored == SQLITE_BLOB ? ftBlob : ftMemo;
    }
    if (!row)
        FCount = 0;
    return FTypes;
}

void TRowSource::Reset()
{
    for (Stream& s : FStreams)
        Release(s);
}

qint64 TRowSource::Count()
{
    if (FCount)
        return *FCount;
    QSqlQuery q(FDb);
    q.setForwardOnly(true);
    if (!q.prepare(QStringLiteral("SELECT COUNT(*) FROM (%1) qm_count").arg(FSelect)))
        RaiseSqlError(QStringLiteral("统计记录数时出错"), q.lastError());
    for (int i = 0; i < FBinds.size(); ++i)
        q.bindValue(i, FBinds[i]);
    if (!q.exec() || !q.next())
        RaiseSqlError(QStringLiteral("统计记录数时出错"), q.lastError());
    FCount = q.value(0).toLongLong();
    return *FCount;
}

void TRowSource::SetKnownCount(std::optional<qint64> count)
{
    FCount = count;
    FMilestones.clear();
}

void TRowSource::SetMilestones(QList<QVariantList> keys, qint64 stride)
{
    FMilestones = std::move(keys);
    FStride = stride;
}

// The milestone a forward read from `from` goes on after, and (in `at`) the place
// of the row after it; null where the read goes on as before.
const TRecord* TRowSource::Milestone(qint64 from, qint64* at)
{
    if (FMilestones.isEmpty() || FStride <= 0 || from < FStride || !FCount || from >= *FCount)
        return nullptr;
    const qint64 index = qMin(from / FStride, qint64(FMilestones.size())) - 1;
    const QVariantList& key = FMilestones.at(index);
    if (key.size() != FKeysetIndexes.size())
        return nullptr;
    FMilestoneRow = TRecord(FTypes.size());
    for (int i = 0; i < FKeysetIndexes.size(); ++i)
        FMilestoneRow[FKeysetIndexes[i]] = key[i];
    if (!KeysetHolds(&FMilestoneRow))
        return nullptr;
    *at = (index + 1) * FStride;
    return &FMilestoneRow;
}

void TRowSource::SetKeyset(QStringList columns, QList<int> indexes)
{
    FKeysetColumns = std::move(columns);
    FKeysetIndexes = std::move(indexes);
}

// Whether a forward read can go on after `row` by its keyset: a row holding a null
// there compares as nothing.
bool TRowSource::KeysetHolds(const TRecord* row) const
{
    if (!row || FKeysetColumns.isEmpty() || !FBinds.isEmpty())
        return false;
    for (int index : FKeysetIndexes)
        if (row->value(index).isNull())
            return false;
    return true;
}

void TRowSource::Restart(Stream& s, bool reverse, qint64 from, int n, const TRecord* after)
{
    if (!reverse && KeysetHolds(after)) {
        // After that row: the statement reads from its first row on, and its rows
        // take the places from `from` on.
        const TRecord last = *after;
        Release(s);
        QVariantList binds;
        QStringList marks;
        for (int index : std::as_const(FKeysetIndexes)) {
            binds << last.value(index);
            marks << QStringLiteral("?");
        }
        QString sql = QStringLiteral("%1 WHERE (%2) > (%3) %4")
                          .arg(FSelect, FKeysetColumns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")), FOrder);
        const QString page = FDialect.Page(0, n, &s.End);
        if (!page.isEmpty())
            sql += u' ' + page;
        if (s.End != std::numeric_limits<qint64>::max())
            s.End += from;
        Execute(s, sql, binds);
        ReadChunk(s);
        s.Start = s.Next = from;
        s.Keyset = true;
        return;
    }
    Release(s);
    QString sql = FSelect;
    const QString& order = reverse ? FReverseOrder : FOrder;
    if (!order.isEmpty())
        sql += u' ' + order;
    const QString page = FDialect.Page(from, n, &s.End);
    if (!page.isEmpty())
        sql += u' ' + page;
    const qint64 start = page.isEmpty() ? 0 : from;
    s.Start = start;
    Execute(s, sql, FBinds);
    ReadChunk(s);
    s.Next = start;
}

void TRowSource::ReadChunk(Stream& s)
{
    if (s.Stmt || s.End == std::numeric_limits<qint64>::max())
        return;
    QList<TRecord> rows;
    while (StepRow(s))
        rows.append(ReadRow(s));
    GiveBack(s);
    s.Rows = std::move(rows);
}

void TRowSource::Execute(Stream& s, const QString& sql, const QVariantList& binds)
{
    s.Sql = sql;
    TPreparedStatements::TStatement kept = FPrepared ? FPrepared->Take(sql) : TPreparedStatements::TStatement();
    if (FDialect.NativeApi() == TNativeApi::Sqlite) {
        if (kept.Stmt) {
            s.Stmt.reset(kept.Stmt);
            BindSqlite(s, binds);
        } else {
            TPreparedStatements::Free(kept);
            PrepareSqlite(s, sql, binds);
        }
        return;
    }
    if (kept.Query) {
        s.Query = std::move(kept.Query);
    } else {
        TPreparedStatements::Free(kept);
        s.Query = std::make_unique<QSqlQuery>(FDb);
        s.Query->setForwardOnly(true);
        if (!s.Query->prepare(sql))
            RaiseSqlError(QStringLiteral("读取记录时出错"), s.Query->lastError());
    }
    for (int i = 0; i < binds.size(); ++i)
        s.Query->bindValue(i, binds[i]);
    if (!s.Query->exec()) {
        // A statement that failed is not kept: one that the server's plan no longer
        // fits (a column another program changed) would fail again on every run. The
        // next run prepares and describes it afresh.
        const QSqlError error = s.Query->lastError();
        s.Query.reset();
        if (FPrepared)
            FPrepared->Forget(sql);
        RaiseSqlError(QStringLiteral("读取记录时出错"), error);
    }
}

std::optional<qint64> TRowSource::FindRow(const QString& sql, const QVariantList& binds,
                                          const std::function<bool(const TRecord&)>& accept, TRecord* row)
{
    Stream s;
    Execute(s, sql, binds);
    const int at = int(FTypes.size());
    while (StepRow(s)) {
        TRecord candidate = ReadRow(s);
        if (!accept(candidate))
            continue;
        *row = std::move(candidate);
        return s.Stmt ? sqlite3_column_int64(s.Stmt.get(), at) : s.Query->value(at).toLongLong();
    }
    return std::nullopt;
}

// Whether a forward read from `from` would re-run the statement from an offset in the
// second half of the rows, which an engine reaches only by stepping over the first.
// The remembered count only chooses the way; FetchFromEnd counts again.
bool TRowSource::Restarts(const Stream& s, qint64 from) const
{
    return !s.IsOpen() || from < s.Next || from - s.Next > SkipLimit || from >= s.End;
}

bool TRowSource::NearerTheEnd(const Stream& s, qint64 from) const
{
    const bool restarts = !s.IsOpen() || from < s.Next || from - s.Next > SkipLimit;
    return restarts && from > SkipLimit && FCount && from >= *FCount / 2 && CanReverse() && FBinds.isEmpty() &&
           FDialect.NativeApi() == TNativeApi::Sqlite;
}

// Rows [from, from + n) read backwards from the end in one statement that also counts
// the rows, so count and rows come from one state of the table even while another
// process writes it: the rows are those a forward read would give at that instant.
QList<TRecord> TRowSource::FetchFromEnd(qint64 from, int n)
{
    Release(FStreams[0]);  // as a forward re-run would, the old stream goes
    const QString sql = QStringLiteral(
        "WITH qm_n(n) AS MATERIALIZED (SELECT COUNT(*) FROM (%1) qm_c) "
        "SELECT qm_r.*, (SELECT n FROM qm_n) FROM (%1 %2 LIMIT max(0, min(%3, (SELECT n FROM qm_n) - %4)) "
        "OFFSET max(0, (SELECT n FROM qm_n) - %4 - %3)) qm_r")
                            .arg(FSelect, FReverseOrder, QString::number(n), QString::number(from));
    Stream s;
    PrepareSqlite(s, sql, {});
    QList<TRecord> out;
    while (StepRow(s)) {
        out.prepend(ReadRow(s));
        FCount = sqlite3_column_int64(s.Stmt.get(), int(FTypes.size()));
    }
    return out;
}

QList<TRecord> TRowSource::Fetch(bool reverse, qint64 from, int n, const TRecord* after)
{
    QList<TRecord> out;
    // After a known row the count, which other processes may have changed since it
    // was taken, is no bound.
    const bool byKeyset = !reverse && KeysetHolds(after);
    if (from < 0 || (FCount && from >= *FCount && !byKeyset))
        return out;
    Stream& s = FStreams[reverse ? 1 : 0];
    qint64 at = 0;
    const TRecord* milestone = !reverse && !byKeyset && Restarts(s, from) ? Milestone(from, &at) : nullptr;
    if (milestone) {
        Restart(s, false, at, int(from - at) + n, milestone);
        // Its places are those of the count the milestones came with.
        s.Keyset = false;
    } else if (!reverse && !byKeyset && NearerTheEnd(s, from)) {
        return FetchFromEnd(from, n);
    } else if (Restarts(s, from)) {
        // A read that goes on where the last one stopped (at the end of a chunk of a
        // paged engine) goes on after the last row it gave.
        const TRecord* last = !reverse && from == s.Next ? &s.Last : nullptr;
        Restart(s, reverse, from, n, after ? after : last);
    }
    while (s.Next < from && !s.Done) {
        if (!StepRow(s))
            s.Done = true;
        else
            ++s.Next;
    }
    while (out.size() < n && !s.Done) {
        if (s.Next >= s.End)
            Restart(s, reverse, s.Next, n - int(out.size()), out.isEmpty() ? &s.Last : &out.last());
        if (!StepRow(s)) {
            if (s.Next < s.End && s.End != std::numeric_limits<qint64>::max()) {
                s.Done = true;
            } else if (s.End == std::numeric_limits<qint64>::max()) {
                s.Done = true;
            }
            if (s.Done) {
                // The end was reached: where it lies is known when the statement read
                // from the first row or read a row at all; one that began past the
                // end only says the end lies before its start.
                if (s.Keyset)
                    FCount.reset();  // the places were the reader's; the engine counts
                else if (!FCount && s.Next >= 0 && (s.Start == 0 || s.Next > s.Start))
                    FCount = s.Next;
                break;
            }
            continue;
        }
        out.append(ReadRow(s));
        ++s.Next;
    }
    if (!reverse && !out.isEmpty())
        s.Last = out.last();
    if (s.Done) {
        GiveBack(s);
        s.Rows.reset();
    }
    return out;
}
