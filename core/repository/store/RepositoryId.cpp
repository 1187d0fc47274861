/*
 * Converts identities to and from local moments, hands out new ones and builds the SQL conditions
 * that find rows by them. New ones are counted in plain milliseconds, so a run of them carries
 * over midnight into the next day.
 */
#include "core/repository/store/RepositoryId.h"
#include "platform/base/DateTimeNumber.h"
#include "platform/base/Format.h"

#include <QMutex>
#include <algorithm>

namespace {

constexpr qint64 MsPerDay = 86400000;

qint64 ToCount(const TRepositoryId& id)
{
    // Widened before multiplying, as the milliseconds of present-day dates overflow an int.
    return qint64(id.Date) * MsPerDay + id.Time;
}

TRepositoryId FromCount(qint64 count)
{
    return {int(count / MsPerDay), int(count % MsPerDay)};
}

} // namespace

QDateTime TRepositoryId::Moment() const
{
    return TimeStampToDateTime(TTimeStamp{Time, Date}).value_or(QDateTime());
}

QString TRepositoryId::StampText() const
{
    const QDateTime moment = Moment();
    return moment.isValid() ? FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss"), moment) : QString();
}

TRepositoryId TRepositoryId::FromMoment(const QDateTime& moment)
{
    const TTimeStamp stamp = DateTimeToTimeStamp(moment);
    return {stamp.Date, stamp.Time};
}

QList<TRepositoryId> NextRepositoryIds(int count)
{
    static QMutex lock;
    static qint64 last = 0;
    const qint64 now = ToCount(TRepositoryId::FromMoment(QDateTime::currentDateTime()));
    const QMutexLocker hold(&lock);
    // With last at 1000 and the clock at 990, three identities are 1001 to 1003, and the next call
    // starts at 1004 or later.
    const qint64 first = std::max(now, last + 1);
    last = first + count - 1;
    QList<TRepositoryId> ids;
    for (int i = 0; i < count; ++i)
        ids.append(FromCount(first + i));
    return ids;
}

TRepositoryId NextRepositoryId()
{
    return NextRepositoryIds(1).first();
}

QString IdCondition(const TRepositoryId& id, bool ownId)
{
    // The numbers go into the text itself, which leaves parameter numbers free for the caller.
    return ownId ? QStringLiteral(" where A1=%1 and A2=%2").arg(id.Date).arg(id.Time)
                 : QStringLiteral(" where A7=%1 and A8=%2").arg(id.Date).arg(id.Time);
}
