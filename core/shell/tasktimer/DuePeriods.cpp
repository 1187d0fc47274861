/*
 * Decides how many periods of a scheduled task have passed, counting from a grid that starts at
 * the first run. Fixed-length units are computed in milliseconds, months and years by calendar
 * steps.
 */
#include "core/shell/tasktimer/DuePeriods.h"

namespace {

// One calendar month on, the time of day kept.
QDateTime AddMonthClamped(const QDateTime& value, int months)
{
    return QDateTime(value.date().addMonths(months), value.time());
}

qint64 UnitMilliseconds(int unit)
{
    switch (unit) {
    case puSecond: return 1000;
    case puMinute: return 60 * 1000;
    case puHour: return 3600 * 1000;
    case puDay: return 86400 * 1000LL;
    case puWeek: return 7 * 86400 * 1000LL;
    default: return 0;
    }
}

// Whole units from a to a later b; 0 when b is earlier.
qint64 WholeUnits(int unit, const QDateTime& a, const QDateTime& b)
{
    if (unit == puMonth)
        return MonthsBetweenDates(b, a);
    if (unit == puYear)
        return YearsBetweenDates(b, a);
    const qint64 ms = a.msecsTo(b);
    return ms <= 0 ? 0 : ms / UnitMilliseconds(unit);
}

QDateTime Advance(int unit, const QDateTime& from, qint64 units)
{
    if (unit == puMonth)
        return AddMonthClamped(from, int(units));
    if (unit == puYear)
        return AddMonthClamped(from, int(units * 12));
    return from.addMSecs(units * UnitMilliseconds(unit));
}

} // namespace

QDateTime ZeroDateTime()
{
    return QDateTime(QDate(1899, 12, 30), QTime(0, 0));
}

bool IsZeroDateTime(const QDateTime& value)
{
    return !value.isValid() || value == ZeroDateTime();
}

int MonthsBetweenDates(const QDateTime& later, const QDateTime& earlier)
{
    // The loop always takes one step too many, hence the start at -1. January 31 to March 30 steps
    // over February 28 and March 28, giving 2.
    int count = -1;
    QDateTime d = earlier;
    do {
        ++count;
        d = AddMonthClamped(d, 1);
    } while (d <= later);
    return count;
}

int YearsBetweenDates(const QDateTime& later, const QDateTime& earlier)
{
    return MonthsBetweenDates(later, earlier) / 12;
}

int CountDuePeriods(int period, int unit, const QDateTime& firstRun, const QDateTime& lastRun, const QDateTime& now)
{
    // This check must come first: it keeps the divisions below from meeting a zero period or a
    // unit of zero length.
    if (unit < puSecond || unit > puYear || period < 1)
        return -1;
    if (lastRun < firstRun)
        return firstRun <= now ? 1 : 0;
    // A last run in the future, as after the clock was set back, would put the anchor past now;
    // the first run replaces it.
    const QDateTime base = lastRun > now ? firstRun : lastRun;
    // Snapping to the grid keeps a late run from shifting the schedule. First run 8:00, every 2
    // hours, last run 13:00: k is 2 and the anchor 12:00, so at 14:30 one period is due.
    const qint64 k = WholeUnits(unit, firstRun, base) / period;
    const QDateTime anchor = Advance(unit, firstRun, k * period);
    return int(WholeUnits(unit, anchor, now) / period);
}
