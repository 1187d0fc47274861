#pragma once
#include <QDateTime>

// The due test of scheduled tasks. Period units: 0 seconds, 1 minutes, 2 hours,
// 3 days, 4 weeks, 5 months, 6 years.
enum TPeriodUnit { puSecond = 0, puMinute, puHour, puDay, puWeek, puMonth, puYear };

// The zero date-time of the class library (1899-12-30 00:00): a task never run.
QDateTime ZeroDateTime();
bool IsZeroDateTime(const QDateTime& value);

// Whole calendar months from earlier to later, stepping month by month from the
// previous step's date (a day past the month's end falls back to its last day);
// 0 when later lies less than a month after earlier, or before it.
int MonthsBetweenDates(const QDateTime& later, const QDateTime& earlier);
int YearsBetweenDates(const QDateTime& later, const QDateTime& earlier);

// How many whole periods have passed at `now` since the last first-run-aligned
// point at or before the last run; the task is due when this is above 0. A last
// run before the first run counts 1 once the first run has come. A unit outside
// 0..6 or a period below 1 gives -1: never due.
int CountDuePeriods(int period, int unit, const QDateTime& firstRun, const QDateTime& lastRun, const QDateTime& now);
