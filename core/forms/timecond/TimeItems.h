#pragma once
#include <QDateTime>
#include <QString>

// One discrete item of a time selector, as its row holds it: the days of one month
// (a month-days text, "2003-5-1,2,15") and comma lists of hours, minutes and
// seconds, each empty when its part is hidden.
struct TDiscreteTimeItem {
    QString Date;
    QString Hours;
    QString Minutes;
    QString Seconds;
    bool operator==(const TDiscreteTimeItem&) const = default;
};

// One continuous item: a range from a date and time to a date and time. A time
// alone stands on the zero date (DateTimeText.h).
struct TTimeRange {
    QDateTime From;
    QDateTime To;
};
