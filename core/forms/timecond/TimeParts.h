#pragma once
#include <QString>

// Which parts of a date and time a time selector shows: the date, the hour, the
// minute and the second. What is hidden is never entered and never compared.
struct TTimeParts {
    bool Date = true;
    bool Hour = true;
    bool Minute = true;
    bool Second = true;

    bool AnyTime() const { return Hour || Minute || Second; }
    // The field-type code of the begin and end values: 11 (date and time) when the
    // date and a time part are shown, 9 (date) for the date alone, 10 (time) else.
    int ValueType() const;
    // "1" or "0" for date, hour, minute and second, in that order.
    QString Flags() const;
};
