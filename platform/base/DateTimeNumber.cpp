/*
 * Converts date-times to and from three numeric forms: fractional day numbers, day-and-millisecond
 * stamps and packed DOS stamps. The first two go through Julian days, shifted so that 1899-12-30
 * is day 0. Readers check ranges before building a result and return an invalid or empty value for
 * input they refuse.
 */
#include "platform/base/DateTimeNumber.h"

#include <cmath>

namespace {
constexpr qint64 EpochJulianDay = 2415019;  // 1899-12-30
constexpr qint64 MsPerDay = 86400000;
}

double DateTimeToNumber(const QDateTime& value)
{
    const qint64 days = value.date().toJulianDay() - EpochJulianDay;
    const double fraction = double(value.time().msecsSinceStartOfDay()) / double(MsPerDay);
    // The fraction is subtracted before day 0 so that its size still counts from midnight:
    // 1899-12-28 18:00 is -2 - 0.75 = -2.75.
    return days >= 0 ? double(days) + fraction : double(days) - fraction;
}

QDateTime NumberToDateTime(double number)
{
    // The rough cap keeps the integer conversions below in range. 9999-12-31 is 2958465, so no
    // valid day is lost; the exact year test comes later.
    if (!std::isfinite(number) || std::fabs(number) > 3.0e6)
        return {};
    double whole = std::trunc(number);
    // The sign of the fraction is dropped, so -0.25 and 0.25 both mean 06:00 on day 0.
    qint64 ms = qint64(std::llround(std::fabs(number - whole) * double(MsPerDay)));
    qint64 days = qint64(whole);
    if (ms >= MsPerDay) {  // rounded up to the next midnight
        ms -= MsPerDay;
        days += number >= 0 ? 1 : -1;
    }
    const QDate date = QDate::fromJulianDay(days + EpochJulianDay);
    if (!date.isValid() || date.year() < 1 || date.year() > 9999)
        return {};
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(int(ms)));
}

TTimeStamp DateTimeToTimeStamp(const QDateTime& value)
{
    TTimeStamp stamp;
    stamp.Date = int(value.date().toJulianDay() - EpochJulianDay + DateDelta);
    stamp.Time = value.time().msecsSinceStartOfDay();
    return stamp;
}

std::optional<QDate> TimeStampDate(const TTimeStamp& stamp)
{
    // Date 1 is 0001-01-01, so this lower bound makes a check for years below 1 unnecessary.
    if (stamp.Date < 1 || stamp.Time < 0 || stamp.Time >= MsPerDay)
        return std::nullopt;
    const QDate date = QDate::fromJulianDay(qint64(stamp.Date) - DateDelta + EpochJulianDay);
    if (!date.isValid() || date.year() > 9999)
        return std::nullopt;
    return date;
}

std::optional<QDateTime> TimeStampToDateTime(const TTimeStamp& stamp)
{
    const std::optional<QDate> date = TimeStampDate(stamp);
    if (!date)
        return std::nullopt;
    return QDateTime(*date, QTime::fromMSecsSinceStartOfDay(stamp.Time));
}

quint32 DateTimeToFileDate(const QDateTime& value)
{
    const QDate d = value.date();
    const QTime t = value.time();
    if (!d.isValid() || d.year() < 1980 || d.year() > 2107)
        return 0;
    // 2024-03-05 packs as 44 << 9 | 3 << 5 | 5 = 0x5865. The year offset has seven bits, hence the
    // limit of 2107.
    const quint32 datePart = quint32((d.year() - 1980) << 9 | d.month() << 5 | d.day());
    // 14:30:45 packs as 0x73D6 and reads back as 14:30:44, because only half the seconds are
    // stored.
    const quint32 timePart = quint32(t.hour() << 11 | t.minute() << 5 | t.second() / 2);
    return datePart << 16 | timePart;
}

std::optional<QDateTime> FileDateToDateTime(quint32 stamp)
{
    const int datePart = int(stamp >> 16);
    const int timePart = int(stamp & 0xFFFF);
    const QDate d(1980 + (datePart >> 9), (datePart >> 5) & 15, datePart & 31);
    const int hour = timePart >> 11, minute = (timePart >> 5) & 63, second = (timePart & 31) * 2;
    // The five-bit field can hold up to 31, that is 62 seconds, so 30 and 31 must be refused here.
    if (!d.isValid() || hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    return QDateTime(d, QTime(hour, minute, second));
}
