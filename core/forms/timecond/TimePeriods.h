#pragma once
#include "core/forms/timecond/TimeItems.h"
#include <QList>

// The periods by which one entry adds several items: kind 0 adds the entry itself;
// 1 the 24 hours of a day; 2 the 7 days of a week; 3 the days of a month; 4 the 12
// months of a year. Periods start at the first chosen day, not at the start of a
// calendar week, month or year.
enum TPeriodKind { pkSingle = 0, pkDay = 1, pkWeek = 2, pkMonth = 3, pkYear = 4 };

struct TPeriodBase {
    QDate First;        // the first chosen day
    int MonthDays = 0;  // days from First to the same day a month later (28..31)
    QString DayList;    // the days of a month-days text ("5,20")
};

// The base of a month-days text (already tested), or of the From date of a range.
TPeriodBase DiscretePeriodBase(const QString& monthDaysText);
TPeriodBase RangePeriodBase(const QDate& from);
int PeriodItemCount(TPeriodKind kind, const TPeriodBase& base);

// The discrete items of the period, each taking the entry's texts except where the
// period steps: the date for weeks and months (one day each), for years the month
// (keeping the days of the list that month has, and no item for a month that has
// none of them), the hour for a day.
QList<TDiscreteTimeItem> ExpandDiscreteItem(TPeriodKind kind, const TDiscreteTimeItem& entry,
                                            const TPeriodBase& base);

// The ranges of the period: both ends step by days, months (a day the month lacks
// becomes its last day) or hours; a time without a date wraps within the day.
QList<TTimeRange> ExpandRange(TPeriodKind kind, const TTimeRange& entry, const TPeriodBase& base, bool dateShown,
                              bool timeShown);
