/*
 * Expands one entry into the items of a period. A base holds the first day, the length of the
 * month from it and the day list; PeriodItemCount turns it into a number of steps, and each step
 * is computed from the original entry, not from the step before. Discrete items are stepped as
 * texts, ranges as date-time values.
 */
#include "core/forms/timecond/TimePeriods.h"
#include "platform/base/DateTimeText.h"

#include <QStringList>

TPeriodBase RangePeriodBase(const QDate& from)
{
    // addMonths stops at the month's last day: from January 31, 2003 it reaches February 28, so
    // the count is 28; from January 15 it is 31.
    return {from, int(from.daysTo(from.addMonths(1))), QString()};
}

TPeriodBase DiscretePeriodBase(const QString& monthDaysText)
{
    const QStringList head = monthDaysText.section(QLatin1Char(','), 0, 0).split(QLatin1Char('-'));
    TPeriodBase base = RangePeriodBase(QDate(head.value(0).toInt(), head.value(1).toInt(), head.value(2).toInt()));
    // The third "-" section runs through the commas: "2003-5-5,20" gives "5,20".
    base.DayList = monthDaysText.section(QLatin1Char('-'), 2, 2);
    return base;
}

int PeriodItemCount(TPeriodKind kind, const TPeriodBase& base)
{
    switch (kind) {
    case pkDay:
        return 24;
    case pkWeek:
        return 7;
    case pkMonth:
        return base.MonthDays;
    case pkYear:
        return 12;
    case pkSingle:
        break;
    }
    return 1;
}

namespace {

// The days of the list that the month has, or nothing when it has none of them.
QString DaysOfMonth(const QString& dayList, const QDate& month)
{
    QStringList kept;
    for (const QString& day : dayList.split(QLatin1Char(','))) {
        if (QDate(month.year(), month.month(), day.toInt()).isValid())
            kept << day;
    }
    return kept.join(QLatin1Char(','));
}

} // namespace

QList<TDiscreteTimeItem> ExpandDiscreteItem(TPeriodKind kind, const TDiscreteTimeItem& entry, const TPeriodBase& base)
{
    QList<TDiscreteTimeItem> items;
    const int count = PeriodItemCount(kind, base);
    for (int q = 0; q < count; ++q) {
        TDiscreteTimeItem item = entry;
        if (!entry.Date.isEmpty()) {
            if (kind == pkWeek || kind == pkMonth) {
                item.Date = DateToStr(base.First.addDays(q));
            } else if (kind == pkYear) {
                const QDate month = base.First.addMonths(q);
                const QString days = DaysOfMonth(base.DayList, month);
                // With days "30,31" February gets no item, and a month of 30 days keeps only 30,
                // so a year can give fewer than 12 items.
                if (days.isEmpty())
                    continue;
                item.Date = QStringLiteral("%1-%2-%3").arg(month.year()).arg(month.month()).arg(days);
            }
        }
        if (kind == pkDay)
            item.Hours = QString::number(q);
        items.append(item);
    }
    return items;
}

namespace {

QDateTime Step(TPeriodKind kind, const QDateTime& value, int q, bool dateShown, bool timeShown)
{
    // With neither part shown there is nothing to step, and both ends become null date-times.
    if (!dateShown && !timeShown)
        return QDateTime();
    QDate date = dateShown ? value.date() : ZeroDate();
    if (dateShown && (kind == pkWeek || kind == pkMonth))
        date = date.addDays(q);
    else if (dateShown && kind == pkYear)
        date = date.addMonths(q);
    // Wall-clock hours: stepped in UTC, so no daylight-saving change shifts them.
    QDateTime stepped(date, timeShown ? value.time() : QTime(0, 0), Qt::UTC);
    if (timeShown && kind == pkDay)
        stepped = stepped.addSecs(3600 * qint64(q));
    // Without a shown date the day carried over is dropped: 23:00 plus 2 hours gives 01:00 on the
    // zero date. With a date it gives 01:00 of the next day.
    return QDateTime(dateShown ? stepped.date() : ZeroDate(), stepped.time());
}

} // namespace

QList<TTimeRange> ExpandRange(TPeriodKind kind, const TTimeRange& entry, const TPeriodBase& base, bool dateShown,
                              bool timeShown)
{
    QList<TTimeRange> ranges;
    const int count = PeriodItemCount(kind, base);
    for (int q = 0; q < count; ++q)
        ranges.append({Step(kind, entry.From, q, dateShown, timeShown), Step(kind, entry.To, q, dateShown, timeShown)});
    return ranges;
}
