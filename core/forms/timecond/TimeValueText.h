#pragma once
#include <QDateTime>
#include <QString>

// The text of a begin or end value in a result list: a time alone (on the zero
// date) as the time, a date at midnight as the date, anything else as the date and
// the time.
QString TimeValueText(const QDateTime& value);

// The text of one end of a continuous item, by the parts the selector shows: the
// date alone, the time alone, or the date and the time (the time left out at
// midnight); empty when it shows neither.
QString RangeEndText(const QDateTime& value, bool dateShown, bool timeShown);
