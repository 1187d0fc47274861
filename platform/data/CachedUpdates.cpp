// The cached updates of TDataSet: rows held in memory with their pending changes,
// and the one pass that writes them.
#include "platform/data/DataSet.h"
#include "platform/data/Connection.h"
#include "platform/data/RowWriter.h"
#include "platform/base/Exception.h"

#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {
// NaN compares unequal even to itself, so a Place holding this value is tested with std::isnan and
// must never reach a sort.
constexpr double Unplaced = std::numeric_limits<double>::quiet_NaN();
}

// Positions here count rows of the cache, before any filter. With cached updates the needed
// packets are read first, then the range is cut at the end of FRows, so the list is shorter than n
// near the end: from 8 with n 5 over 10 rows gives rows 8 and 9.
QList<TRecord> TDataSet::FetchBase(qint64 from, int n)
{
    if (!FCachedUpdates)
        return FSource->Fetch(false, from, n);
    QList<TRecord> out;
    FetchCached(from + n - 1);
    for (qint64 i = from; i < from + n && i < qint64(FRows.size()); ++i)
        out.append(FRows[size_t(i)].Current);
    return out;
}

// Reads packets until row `pos` is in memory or the source is used up, and tells whether that row
// exists. A negative `pos` reads nothing and gives false.
bool TDataSet::FetchCached(qint64 pos)
{
    while (pos >= qint64(FRows.size()) && !FFetchedAll) {
        const int packet = FPacketRecords > 0 ? FPacketRecords : 1000;
        // The source is asked from FFetched, not from FRows.size(): pending inserts and deletes
        // change the size of the cache but not the source's own numbering.
        const QList<TRecord> rows = FSource->Fetch(false, FFetched, packet);
        for (const TRecord& r : rows) {
            TCachedRow row;
            row.Current = r;
            // Place keeps the row's ordinal in the source, by which CancelCachedUpdates puts
            // deleted rows back in order.
            row.Place = double(FFetched++);
            FRows.push_back(std::move(row));
        }
        // A short packet marks the end. With packets of 100, a source of 250 rows ends on the
        // third packet (50 rows), one of 200 rows on an empty third one.
        if (rows.size() < packet)
            FFetchedAll = true;
    }
    return pos >= 0 && pos < qint64(FRows.size());
}

void TDataSet::FetchAllCached()
{
    // No cache reaches this position, so the loop in FetchCached stops only at the end of the
    // source.
    FetchCached(std::numeric_limits<qint64>::max() - 1);
}

qint64 TDataSet::ViewPosOf(qint64 sourcePos) const
{
    if (!FFilterRows)
        return sourcePos;
    // FFilterRows lists the cache positions that pass the filter; the index in that list is the
    // view position. A row the filter hides gives -1.
    const auto it = std::find(FFilterRows->begin(), FFilterRows->end(), sourcePos);
    return it == FFilterRows->end() ? -1 : qint64(it - FFilterRows->begin());
}

void TDataSet::PostCached(bool inserting)
{
    if (!inserting) {
        TCachedRow& r = FRows.at(size_t(SourcePos(FPos)));
        // Posting a buffer without changes leaves the row's status, error and Seq as they are.
        if (r.Current != FBuf) {
            // Original is saved on the first change only, so after several edits the update still
            // starts from the values as read. An inserted row that is edited stays usInserted and
            // is written by one INSERT holding its latest values.
            if (r.Status == usUnmodified) {
                r.Original = r.Current;
                r.Status = usModified;
                r.Seq = ++FChangeSeq;
            }
            r.Current = FBuf;
            r.Error.clear();
        }
        FCur = r.Current;
        return;
    }
    qint64 at;
    // An append needs the whole source in memory first, or packets read later would land behind
    // the new row.
    if (FInsertAtEnd || !FSavedHas) {
        FetchAllCached();
        at = qint64(FRows.size());
    } else {
        at = SourcePos(FPos);
        if (at < 0)
            at = qint64(FRows.size());
    }
    TCachedRow row;
    row.Current = FBuf;
    row.Status = usInserted;
    row.Place = Unplaced;
    row.Seq = ++FChangeSeq;
    // The insert shifts the later rows by one, so cache positions held in FFilterRows are stale
    // until BuildFilter runs.
    FRows.insert(FRows.begin() + at, std::move(row));
    FCur = FBuf;
    FFromEnd = false;
    if (FFilterRows) {
        BuildFilter();
        const qint64 view = ViewPosOf(at);
        if (view >= 0)
            FPos = view;
    } else {
        FPos = at;
    }
}

void TDataSet::DeleteCached()
{
    const qint64 at = SourcePos(FPos);
    TCachedRow row = std::move(FRows.at(size_t(at)));
    FRows.erase(FRows.begin() + at);
    if (row.Status == usInserted)
        return;  // never written: nothing to delete
    // The DELETE is run with Original. A modified row already holds the values as read there, and
    // these must not be replaced by its edits.
    if (row.Status == usUnmodified)
        row.Original = row.Current;
    row.Status = usDeleted;
    // A fresh number moves the row to the end of the change order, so it is deleted after changes
    // made before it.
    row.Seq = ++FChangeSeq;
    row.Error.clear();
    FDeletedRows.push_back(std::move(row));
}

int TDataSet::CachedChangeCount() const
{
    int n = int(FDeletedRows.size());
    for (const TCachedRow& r : FRows)
        n += r.Status != usUnmodified;
    return n;
}

TUpdateStatus TDataSet::CachedUpdateStatus() const
{
    // A record being inserted has no row in FRows until it is posted, so FPos would name some
    // other row here.
    if (!Active() || !FHasRecord || FState == dsInsert)
        return usUnmodified;
    const qint64 at = SourcePos(FPos);
    return at >= 0 && at < qint64(FRows.size()) ? FRows[size_t(at)].Status : usUnmodified;
}

QString TDataSet::CachedUpdateError() const
{
    if (!Active() || !FHasRecord || FState == dsInsert)
        return QString();
    const qint64 at = SourcePos(FPos);
    return at >= 0 && at < qint64(FRows.size()) ? FRows[size_t(at)].Error : QString();
}

QString TDataSet::CachedFirstError() const
{
    const TCachedRow* first = nullptr;
    // The lowest Seq among rows with an error wins, whether the row is still in the cache or
    // deleted.
    auto consider = [&first](const TCachedRow& r) {
        if (!r.Error.isEmpty() && (!first || r.Seq < first->Seq))
            first = &r;
    };
    std::for_each(FRows.begin(), FRows.end(), consider);
    std::for_each(FDeletedRows.begin(), FDeletedRows.end(), consider);
    return first ? first->Error : QString();
}

// Gives the row at `index` a sort key between its nearest placed neighbours, skipping unplaced
// ones. Two new rows between places 4 and 5, handled in order, get 4.5 and then 4.75.
double TDataSet::PlaceBetween(size_t index) const
{
    double before = Unplaced, after = Unplaced;
    for (size_t i = index; i-- > 0;)
        if (!std::isnan(FRows[i].Place)) {
            before = FRows[i].Place;
            break;
        }
    for (size_t i = index + 1; i < FRows.size(); ++i)
        if (!std::isnan(FRows[i].Place)) {
            after = FRows[i].Place;
            break;
        }
    if (!std::isnan(before) && !std::isnan(after))
        return (before + after) / 2;
    if (!std::isnan(before))
        return before + 1;
    if (!std::isnan(after))
        return after - 1;
    return 0;
}

int TDataSet::ApplyCachedUpdates(int maxErrors)
{
    if (!Active())
        throw Exception(QStringLiteral("数据集 [%1] 没有打开,不能应用修改.").arg(objectName()));
    // An edit still open is posted first, so that it is among the changes written.
    if (FState == dsEdit || FState == dsInsert)
        Post();
    // The rows still unread are read first: read after the writes, they would
    // show inserted rows twice and skip rows past deleted ones.
    FetchAllCached();
    // These pointers go into FRows and FDeletedRows, so neither vector may grow, shrink or be
    // reordered until the results below are stored.
    std::vector<TCachedRow*> pending;
    for (TCachedRow& r : FRows)
        if (r.Status != usUnmodified)
            pending.push_back(&r);
    for (TCachedRow& r : FDeletedRows)
        pending.push_back(&r);
    if (pending.empty())
        return 0;
    // Changes run in the order they were made, so that a row depending on an earlier insert or
    // delete finds it done.
    std::sort(pending.begin(), pending.end(), [](const TCachedRow* a, const TCachedRow* b) { return a->Seq < b->Seq; });

    // One transaction; each row inside a savepoint, so that a failing row undoes
    // only itself (a server aborts the whole transaction on an error otherwise).
    FSource->Reset();
    const bool transaction = FWriter->Begin();
    // Results are gathered aside and reach the rows only after the commit. If an exception leaves
    // the loop, the rows keep their pending status and can be applied again.
    std::vector<std::pair<TCachedRow*, TRecord>> written;
    std::vector<std::pair<TCachedRow*, QString>> failed;
    bool abandoned = false;
    try {
        for (TCachedRow* r : pending) {
            if (transaction)
                FWriter->Run(QStringLiteral("SAVEPOINT qm_apply"));
            try {
                TRecord now;
                switch (r->Status) {
                case usModified: now = FWriter->Update(r->Original, r->Current); break;
                case usInserted: now = FWriter->Insert(r->Current, nullptr); break;
                default: FWriter->Delete(r->Original); break;
                }
                if (transaction)
                    FWriter->Run(QStringLiteral("RELEASE SAVEPOINT qm_apply"));
                written.emplace_back(r, std::move(now));
            } catch (const Exception& e) {
                // A server refuses every statement of a failed transaction, the
                // release included, until it is back at the row's savepoint.
                if (transaction) {
                    FWriter->Run(QStringLiteral("ROLLBACK TO SAVEPOINT qm_apply"));
                    FWriter->Run(QStringLiteral("RELEASE SAVEPOINT qm_apply"));
                }
                failed.emplace_back(r, e.Message());
                // With maxErrors 0 the first failure stops the pass, with 2 the third one does; a
                // negative value lets it run through all pending rows.
                if (maxErrors >= 0 && int(failed.size()) > maxErrors) {
                    // Too many: nothing is written (without a transaction the
                    // rows written so far stay written).
                    abandoned = transaction;
                    break;
                }
            }
        }
        if (transaction && !abandoned)
            FWriter->Commit();
    } catch (...) {
        if (transaction)
            FWriter->Rollback();
        throw;
    }
    if (abandoned) {
        // The rollback also undoes the rows that succeeded, so `written` is emptied and they stay
        // pending. The errors gathered are still stored.
        FWriter->Rollback();
        written.clear();
    }
    for (auto& [r, error] : failed)
        r->Error = error;
    for (auto& [r, now] : written) {
        if (r->Status == usDeleted) {
            r->Seq = 0;  // marks it for removal below
            continue;
        }
        // An empty record from the writer means no values to take over, so the posted ones stay.
        if (!now.isEmpty())
            r->Current = std::move(now);
        r->Original.clear();
        r->Error.clear();
        r->Status = usUnmodified;
    }
    // Inserted rows now written need a place, as a later cancel keeps and sorts them. Failed
    // inserts stay unplaced.
    for (size_t i = 0; i < FRows.size(); ++i)
        if (FRows[i].Status == usUnmodified && std::isnan(FRows[i].Place))
            FRows[i].Place = PlaceBetween(i);
    FDeletedRows.erase(std::remove_if(FDeletedRows.begin(), FDeletedRows.end(),
                                      [](const TCachedRow& r) { return r.Seq == 0; }),
                       FDeletedRows.end());
    // The current record may have been replaced by the values the writer returned.
    if (FHasRecord) {
        const qint64 at = SourcePos(FPos);
        if (at >= 0 && at < qint64(FRows.size()))
            FCur = FRows[size_t(at)].Current;
    }
    Notify(deDataSetChange);
    return int(failed.size());
}

void TDataSet::CancelCachedUpdates()
{
    if (!Active())
        return;
    Cancel();
    std::vector<TCachedRow> kept;
    kept.reserve(FRows.size() + FDeletedRows.size());
    for (TCachedRow& r : FRows) {
        if (r.Status == usInserted)
            continue;
        // Original is filled only for modified and deleted rows; an unmodified one already holds
        // its source values in Current.
        if (r.Status == usModified)
            r.Current = r.Original;
        kept.push_back(std::move(r));
    }
    for (TCachedRow& r : FDeletedRows) {
        r.Current = r.Original;
        kept.push_back(std::move(r));
    }
    for (TCachedRow& r : kept) {
        r.Original.clear();
        r.Status = usUnmodified;
        r.Error.clear();
    }
    // Inserted rows were left out above, so no unplaced key reaches this comparison. A deleted row
    // with place 2 returns between the rows with places 1 and 3.
    std::stable_sort(kept.begin(), kept.end(), [](const TCachedRow& a, const TCachedRow& b) { return a.Place < b.Place; });
    FRows = std::move(kept);
    FDeletedRows.clear();
    if (FFilterRows)
        BuildFilter();
    const qint64 count = FFilterRows ? qint64(FFilterRows->size()) : qint64(FRows.size());
    // The inner max keeps the upper bound at 0 for an empty set, since std::clamp needs its bounds
    // in order.
    MoveTo(false, std::clamp<qint64>(FPos, 0, std::max<qint64>(count - 1, 0)));
    Notify(deDataSetChange);
}
