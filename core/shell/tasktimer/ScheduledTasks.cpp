/*
 * Loads the scheduled tasks stored in a database table and runs those that are due. Loading turns
 * each matching row into a text entry with the document's settings, the row's two key values and
 * its last run. A scan turns an entry back into a TScheduledTaskEntry, judges it first by that
 * local last run, and only then asks the row. The stamp in A5 is what several machines share: it
 * is read, swapped for a claim, and put back if the run fails. Entries must carry the A1 and A2
 * set while loading, since these find the row.
 */
#include "core/shell/tasktimer/ScheduledTasks.h"
#include "core/shell/tasktimer/DuePeriods.h"
#include "core/shell/tasktimer/QueryDocumentRunner.h"
#include "core/shell/tasktimer/ScheduledTaskEntry.h"
#include "core/shell/tasktimer/TaskDocument.h"
#include "core/common/db/ConnectDatabase.h"
#include "core/common/db/StatementRunner.h"
#include "core/common/constants/SharedConstants.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/base/DateTimeNumber.h"
#include "platform/base/Exception.h"

#include <memory>

namespace {

// A stamp of 0 and one that cannot be converted both give ZeroDateTime(), so callers get a date in
// either case.
QDateTime StampToDateTime(qint64 stamp)
{
    if (stamp == 0)
        return ZeroDateTime();
    return FileDateToDateTime(quint32(stamp)).value_or(ZeroDateTime());
}

QString RowFilter(const TScheduledTaskEntry& e)
{
    return QStringLiteral(" where A1=%1 and A2=%2").arg(e.A1).arg(e.A2);
}

// The row's stamp, or nothing when the row is gone.
std::optional<qint64> ReadStamp(TQuery& query, const TScheduledTaskEntry& e)
{
    RunQueryWithParam(&query, QStringLiteral("select A5 from ") + SOrderTable + RowFilter(e), false, false, QString(), false);
    query.First();
    if (query.Eof())
        return std::nullopt;
    return query.Fields(0)->AsInteger();
}

// Sets the stamp only while the row still holds `expected`; true when it did.
bool SwapStamp(TQuery& query, const TScheduledTaskEntry& e, qint64 expected, qint64 stamp)
{
    // The old stamp in the where clause makes check and write one statement: if another machine
    // changed A5 first, no row matches and RowsAffected() is 0.
    RunQueryWithParam(&query,
                      QStringLiteral("update %1 set A5=%2").arg(SOrderTable).arg(stamp) + RowFilter(e)
                          + QStringLiteral(" and A5=%1").arg(expected),
                      false, false, QString(), true);
    return query.RowsAffected() == 1;
}

} // namespace

QDateTime SystemTaskClock()
{
    return QDateTime::currentDateTime();
}

bool LoadScheduledTasks(const QString& databaseName, QStringList& tasks, QStringList& problems)
{
    if (databaseName.isEmpty())
        return false;
    try {
        if (!ConnectDatabase(databaseName))
            return false;
    } catch (const Exception& e) {
        problems << e.Message();
        return false;
    }
    TQuery query;
    query.SetDatabaseName(databaseName);
    RunQueryWithParam(&query, QStringLiteral("select * from ") + SOrderTable + QStringLiteral(" where upper(A3) like '%.TSK'"),
                      false, false, QString(), false);
    QStringList loaded;
    for (query.First(); !query.Eof(); query.Next()) {
        const QString name = query.Fields(2)->AsString();
        try {
            TScheduledTaskEntry e = ReadTaskDocument(query.Fields(8)->AsBytes(), name);
            e.A1 = query.Fields(0)->AsInteger();
            e.A2 = query.Fields(1)->AsInteger();
            e.LastRun = StampToDateTime(query.Fields(4)->AsInteger());
            loaded << e.ToText();
        } catch (const Exception& e) {
            problems << e.Message();
        }
    }
    // Assigned only here, so an error raised by the query itself leaves the caller's list as it
    // was.
    tasks = loaded;
    return true;
}

void RunDueTasks(QStringList& tasks, const QString& databaseName, const TTaskClock& clock)
{
    std::unique_ptr<TQuery> query;
    for (int i = 0; i < tasks.size();) {
        TScheduledTaskEntry e = TScheduledTaskEntry::FromText(tasks[i]);
        const int unit = e.UnitValue();
        const int period = e.PeriodValue();
        const QDateTime first = e.FirstRunValue();
        // The first check uses the last run kept in the entry, so a scan with nothing due opens no
        // database.
        if (CountDuePeriods(period, unit, first, e.LastRun, clock()) <= 0) {
            ++i;
            continue;
        }
        if (!query) {
            if (!ConnectDatabase(databaseName))
                return;
            query = std::make_unique<TQuery>();
            query->SetDatabaseName(databaseName);
        }
        const std::optional<qint64> stamp = ReadStamp(*query, e);
        if (!stamp) {
            // Deleted, or stored anew under a new identity: the next load finds it.
            tasks.removeAt(i);
            // The index stays, since the following entry has moved into this place.
            continue;
        }
        const QDateTime now = clock();
        const QDateTime dbLast = StampToDateTime(*stamp);
        const qint64 claim = DateTimeToFileDate(now);
        // An equal claim must not go through: the update would leave A5 unchanged, and a second
        // machine with the same claim would match it too and run the task again.
        if (CountDuePeriods(period, unit, first, dbLast, now) < 1 || claim == *stamp) {
            // Run elsewhere since this machine last looked.
            e.LastRun = dbLast;
            tasks[i++] = e.ToText();
            continue;
        }
        if (!SwapStamp(*query, e, *stamp, claim)) {
            // Another machine claimed it between the read and the update.
            e.LastRun = StampToDateTime(ReadStamp(*query, e).value_or(0));
            tasks[i++] = e.ToText();
            continue;
        }
        try {
            RunQueryDocumentByPath(databaseName, e.FileName, e.OutputFolder, e.DatePattern, e.RunParams());
        } catch (...) {
            // Due again for this and every other machine.
            SwapStamp(*query, e, claim, *stamp);
            throw;
        }
        e.LastRun = now;
        tasks[i++] = e.ToText();
    }
}
