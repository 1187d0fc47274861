/*
 * Turns a cell value into the text a user reads, with day serials rounded to whole milliseconds
 * before they are split into date and time.
 */
#include "platform/xlsx/XlsxValue.h"

#include <QDateTime>
#include <cmath>

QString TXlsxValue::ToText() const
{
    switch (Kind) {
    case Empty:
        return QString();
    case Number:
        return QString::number(Value, 'g', 15);
    case Text:
    case Error:
        return Str;
    case Boolean:
        return Value != 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case DateTime:
        break;
    }
    qint64 ms = qint64(std::llround(Value * 86400000.0));
    // Rounds down for negative serials too, so the remainder is never negative: -0.25 gives day -1
    // and 18:00.
    const qint64 days = ms >= 0 ? ms / 86400000 : (ms - 86399999) / 86400000;
    ms -= days * 86400000;
    const QTime time = QTime(0, 0).addMSecs(int(ms));
    if (TimeOnly)
        return time.toString(QStringLiteral("hh:mm:ss"));
    const QDate date = QDate(1899, 12, 30).addDays(days);
    if (ms == 0)
        return date.toString(QStringLiteral("yyyy-MM-dd"));
    return date.toString(QStringLiteral("yyyy-MM-dd ")) + time.toString(QStringLiteral("hh:mm:ss"));
}
