#pragma once
#include <QDate>
#include <QString>
#include <optional>

// What a user types for a discrete item, brought to form and tested before it
// becomes an item.

// The date text brought to a month-days text ("2003-5-1,2"): a head of one number is
// a day of today's month, or a year when today's month has no such day; of two, a
// month and day of today's year (the first at most 12) or a year and month; a
// two-digit year lies within the 89 years up to ten years from today's year; parts
// after the third become further days. What follows the first "," stays. Nothing
// when a part that must be a number is not: the text stays as typed and its test
// reports it.
std::optional<QString> NormalizeDayText(const QString& text, const QDate& today);

// The first item of a comma list that fails its test, with the span it takes in the
// text, so the entry can select it.
struct TListFault {
    QString Item;
    int Start = 0;
    int Length = 0;
};

// A month-days text: the first item a valid year-month-day (year 1..9999), each
// further item a day of that month.
std::optional<TListFault> CheckDayList(const QString& text);
// Whole numbers from 0 to highest.
std::optional<TListFault> CheckNumberList(const QString& text, int highest);

// The lists of a discrete item, tested as above: a month-days text, hours up to 23,
// minutes and seconds up to 59. The first item failing its test raises "日期[",
// "小时[", "分钟[" or "秒钟[" + the item + "]无效.".
enum class TTimeList { Days, Hours, Minutes, Seconds };
void CheckTimeList(TTimeList kind, const QString& text);
