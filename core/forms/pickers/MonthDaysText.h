#pragma once
#include <QDate>
#include <QList>
#include <QString>
#include <optional>

// A set of days of one month as one short text: the year in four digits, "-", the
// month, "-", then the day numbers ascending joined by "," ("2005-6-1,3,10"; with no
// day "2005-6-"). The multi-day picker writes it; the time selector keeps it.
struct TMonthDays {
    int Year = 0;
    int Month = 0;
    QList<int> Days;  // ascending, each a day of that month
};

QString MonthDaysText(int year, int month, const QList<int>& days);
// The choice the text holds when it is a month-days text: a year, a month of it and
// days of that month (none is allowed). Blanks around the parts are ignored.
std::optional<TMonthDays> ParseMonthDays(const QString& text);

// The date a calendar opens on for a caller's text: the first date it names, read
// leniently ("12/25" is 25 December of today's year, "2005/7" 1 July 2005, "7" the
// 7th of today's month, "45" the 1st of today's month in 1945, "05-6-1" 1 June 2005);
// nothing when it names no valid date.
std::optional<QDate> MonthDaysPosition(const QString& text, const QDate& today);
// Whether the picker can take the text as it is: empty, a month-days text, or a
// shorter text that names a date. A text with year, month and days that do not make
// days of a month ("2005-13-1", "2005-6-1,40") is not.
bool IsUsableDaysText(const QString& text, const QDate& today);

// The text after a click (or a drag) on the days firstDay .. lastDay of the month of
// selectionStart. A plain click replaces the choice; with Ctrl each of the days is
// added or, when chosen already, taken away, in the choice the text holds for that
// month. A text that is no month-days text of that month starts from no day, so
// the parts of another text never turn into days.
QString ClickMonthDays(const QString& text, const QDate& selectionStart, int firstDay, int lastDay, bool ctrl);
