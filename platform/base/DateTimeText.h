#pragma once
// The program's one date and time format, written and read back: the short date
// "yyyy-m-d", the time "h:nn:ss" and the two joined by a blank. It is fixed for the
// application, whatever the machine's locale, so that remembered states, result
// lists and bound parameters read the same on every machine.
#include <QDateTime>
#include <optional>

// The date on which a time alone stands (day 0 of the class library's date-time
// numbers); a value on it is a time of day without a date.
inline QDate ZeroDate() { return QDate(1899, 12, 30); }

QString DateToStr(const QDate& value);
QString TimeToStr(const QTime& value);

// Read back, leading zeros allowed and the seconds optional ("2003-05-01", "8:15").
// A date-time is a date, a date and a time, or a time alone (on ZeroDate()).
std::optional<QDate> TryStrToDate(const QString& text);
std::optional<QTime> TryStrToTime(const QString& text);
std::optional<QDateTime> TryStrToDateTime(const QString& text);

// The same, raising the conversion error ("'%s' 不是有效的日期.") for a text that
// is not in the format.
QDate StrToDate(const QString& text);
QTime StrToTime(const QString& text);
QDateTime StrToDateTime(const QString& text);
