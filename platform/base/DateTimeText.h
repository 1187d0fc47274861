#pragma once
// The program's one date and time format, written and read back: the short date
// "yyyy-m-d", the time "h:nn:ss" and the two joined by a blank. It is fixed for the
// application, whatever the machine's locale, so that remembered states, result
// lists and bound parameters read the same on every machine.
//
// Every text a user types or pastes for a date, a time or a date-time is read by
// the one reader below, and so are the texts the engines store: the program's format
// with one or two digits for the month, day, hour, minute and second, the seconds
// optional, and ISO 8601 (a "T" between date and time, a fraction of the second, a
// zone "Z" or "+08:00"). The year has four digits. Other separators ("2024/3/5") and
// other orders ("5.3.2024") are no date: the program never guesses which number is
// the day.
#include <QDateTime>
#include <QVariant>
#include <optional>

// The date on which a time alone stands (day 0 of the class library's date-time
// numbers); a value on it is a time of day without a date.
inline QDate ZeroDate() { return QDate(1899, 12, 30); }

QString DateToStr(const QDate& value);
QString TimeToStr(const QTime& value);

// A date-time is a date, a date and a time, or a time alone (on ZeroDate()).
std::optional<QDateTime> TryStrToDateTime(const QString& text);
// A date is a date, or a date and a time whose time is dropped.
std::optional<QDate> TryStrToDate(const QString& text);
// A time is a time, or a date and a time whose date is dropped.
std::optional<QTime> TryStrToTime(const QString& text);

// The same, raising the conversion error ("'%s' 不是有效的日期.") for a text that
// is not in the format.
QDate StrToDate(const QString& text);
QTime StrToTime(const QString& text);
QDateTime StrToDateTime(const QString& text);

// The kinds of value a typed text becomes (the field-type codes 9, 10 and 11).
enum class TDateTimeKind { Date, Time, DateTime };

// A text read as a value of that kind: a QDate, a QTime or a QDateTime; an invalid
// QVariant when the text is none.
QVariant DateTimeTextValue(const QString& text, TDateTimeKind kind);
// Why a typed text was refused: "值 [%s] 不是一个有效的日期." (时间, 日期时间).
QString NotDateTimeMessage(const QString& text, TDateTimeKind kind);
