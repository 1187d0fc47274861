#pragma once
// The class library's date-time values: a number of days since 1899-12-30 whose
// fraction is the time of day, the two-integer time stamp that identifies repository
// documents, and the DOS date-time stamp of files and task runs.
#include <QDateTime>
#include <QtGlobal>
#include <optional>

// Days since 1899-12-30, the fraction the time of day. Before that day the time is
// still counted forward from midnight: -1.25 is 1899-12-29 06:00.
double DateTimeToNumber(const QDateTime& value);
// Milliseconds are rounded; a number outside the years 1..9999 (or NaN) gives an
// invalid QDateTime.
QDateTime NumberToDateTime(double days);

// Days since 0001-01-01 plus one, and milliseconds of the day.
struct TTimeStamp {
    int Time = 0;
    int Date = 0;
    bool operator==(const TTimeStamp&) const = default;
};
inline constexpr int DateDelta = 693594;  // TTimeStamp::Date of 1899-12-30

TTimeStamp DateTimeToTimeStamp(const QDateTime& value);
// An out-of-range stamp (Date < 1, Time outside the day) gives nothing.
std::optional<QDateTime> TimeStampToDateTime(const TTimeStamp& stamp);
// The same stamp's day alone, without the local-time work of a QDateTime (it takes a
// lock every thread shares): for texts of many stamps at once.
std::optional<QDate> TimeStampDate(const TTimeStamp& stamp);

// DOS stamp: date in the high word ((year - 1980) << 9 | month << 5 | day), time in
// the low word (hour << 11 | minute << 5 | second / 2). Years outside 1980..2107
// give 0; a stamp whose fields are no date or time (0 among them) gives nothing.
quint32 DateTimeToFileDate(const QDateTime& value);
std::optional<QDateTime> FileDateToDateTime(quint32 stamp);
