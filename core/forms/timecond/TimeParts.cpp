/*
 * Derives the value type and the flag text from the shown parts; date and hour alone give DateTime
 * and "1100".
 */
#include "core/forms/timecond/TimeParts.h"
#include "core/common/ParamList.h"

int TTimeParts::ValueType() const
{
    if (Date)
        return AnyTime() ? ParamType::DateTime : ParamType::Date;
    return ParamType::Time;
}

QString TTimeParts::Flags() const
{
    QString flags;
    for (bool shown : {Date, Hour, Minute, Second})
        flags += shown ? QLatin1Char('1') : QLatin1Char('0');
    return flags;
}
