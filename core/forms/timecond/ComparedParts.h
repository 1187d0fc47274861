#pragma once
#include "core/forms/timecond/TimeConditionSettings.h"
#include "core/forms/timecond/TimeParts.h"
#include <QDateTime>

// The parts a continuous range is compared by when the form gives no expression of
// the whole date-time: each part that is shown and has an expression, in the order
// day, hour, minute, second. Compared in that order, as one value, a range such as
// 08:15 to 17:30 keeps 09:00, which a part-by-part test would lose.
struct TComparedPart {
    enum TPart { Day, Hour, Minute, Second };
    TPart Part;
    QString Expression;
    // The part's value in a date and time (the day of the month for Day).
    int ValueOf(const QDateTime& value) const;
    // "日", "小时", "分钟" or "秒".
    QString Name() const;
};

QList<TComparedPart> ComparedParts(const TTimeConditionSettings& settings, const TTimeParts& parts);

// The shown parts of a range, compared in order, run backwards: its condition could
// hold for no row.
bool RunsBackwards(const QList<TComparedPart>& compared, const QDateTime& from, const QDateTime& to);
