/*
 * Writes date-times as text: TimeValueText judges by the value itself, where the zero date means a
 * time alone, while RangeEndText goes by the parts shown.
 */
#include "core/forms/timecond/TimeValueText.h"
#include "platform/base/DateTimeText.h"
#include "platform/base/Format.h"

QString TimeValueText(const QDateTime& value)
{
    if (value.date() == ZeroDate())
        return TimeToStr(value.time());
    return DateTimeToStr(value);
}

QString RangeEndText(const QDateTime& value, bool dateShown, bool timeShown)
{
    if (dateShown && timeShown)
        return DateTimeToStr(value);
    if (dateShown)
        return DateToStr(value.date());
    if (timeShown)
        return TimeToStr(value.time());
    return QString();
}
