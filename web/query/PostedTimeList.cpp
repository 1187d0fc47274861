/*
 * Parses the text entries of a posted time list and has TTimeConditionBuilder write them as
 * parameters. ReadTimeList picks one of two paths: a discrete entry is cut at its unit signs into
 * one piece per shown part, and a continuous entry is cut into two sides that MomentOf turns into
 * date-times. Text that fails a check raises an exception, which ends the whole list.
 */
#include "web/query/PostedTimeList.h"
#include "core/forms/timecond/TimeConditionBuilder.h"
#include "core/forms/timecond/TimeItemEntry.h"
#include "platform/base/DateTimeText.h"
#include "platform/base/Exception.h"

namespace {

QString CheckedDays(const QString& text, const QDate& today)
{
    // Text that cannot be normalized is checked just as it was typed.
    const QString days = NormalizeDayText(text, today).value_or(text);
    CheckTimeList(TTimeList::Days, days);
    return days;
}

QString CheckedTimeList(TTimeList kind, const QString& list)
{
    CheckTimeList(kind, list);
    return list;
}

QDate DayOf(const QString& text, const QDate& today)
{
    const std::optional<QString> normal = NormalizeDayText(text, today);
    const QStringList parts = normal.value_or(text).split(QLatin1Char('-'));
    // Seconds may be left out, so their flag starts as true; hour and minute have to prove
    // themselves numbers.
    bool y = false, m = false, d = false;
    // A missing piece reads as an empty string, which toInt refuses, so too few pieces end in the
    // exception below and not in an access out of range.
    const QDate date(parts.value(0).toInt(&y), parts.value(1).toInt(&m), parts.value(2).toInt(&d));
    if (!normal || parts.size() != 3 || !y || !m || !d || !date.isValid())
        throw Exception(QStringLiteral("'%1' 不是有效的日期.").arg(text));
    return date;
}

QTime TimeOf(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char(':'));
    bool h = false, n = false, s = true;
    const QTime time(parts.value(0).toInt(&h), parts.value(1).toInt(&n),
                     parts.size() > 2 ? parts.at(2).toInt(&s) : 0);
    if (parts.size() < 2 || parts.size() > 3 || !h || !n || !s || !time.isValid())
        throw Exception(QStringLiteral("'%1' 不是有效的时间.").arg(text));
    return time;
}

// One side of a continuous entry: the date, then the time from the two digits
// before its first ":".
QDateTime MomentOf(QString text, const TTimeParts& parts, const QDate& today)
{
    text.replace(QLatin1Char('/'), QLatin1Char('-'));
    text.remove(QLatin1Char(' '));
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    // With the spaces gone only the position tells date from time, so after a date the hour needs
    // two digits: "2004/1/5 08:30" becomes "2004-1-508:30", the colon is at 10, and the cut at 8
    // gives "2004-1-5" and "08:30". Without a date "8:30" also works, as the cut stops at 0.
    const qsizetype timeStart = colon < 0 ? text.size() : qMax<qsizetype>(0, colon - 2);
    const QTime time = colon < 0 ? QTime(0, 0) : TimeOf(text.mid(timeStart));
    if (!parts.Date)
        return QDateTime(ZeroDate(), time);
    return QDateTime(DayOf(text.left(timeStart), today), time);
}

} // namespace

TDiscreteTimeItem ParseDiscreteTimeEntry(const QString& entry, const TTimeParts& parts, const QDate& today)
{
    QString text = entry;
    text.remove(QLatin1Char(' '));
    // Signs followed by ";" are replaced first, so that each pair makes one break; two breaks
    // would add an empty piece and shift the later parts. "2004-1-5;8,9时;0,30分;0秒" gives the
    // pieces "2004-1-5", "8,9", "0,30", "0" and a last empty one that is not read.
    for (const QString& sign : {QStringLiteral("时;"), QStringLiteral("分;"), QStringLiteral("时"), QStringLiteral("分"),
                                QStringLiteral("秒"), QStringLiteral(";")})
        text.replace(sign, QStringLiteral("\n"));
    const QStringList pieces = text.split(QLatin1Char('\n'));
    // Moves on only for parts the control shows, so without a date the hours are piece 0.
    qsizetype next = 0;
    TDiscreteTimeItem item;
    if (parts.Date)
        item.Date = CheckedDays(pieces.value(next++), today);
    if (parts.Hour)
        item.Hours = CheckedTimeList(TTimeList::Hours, pieces.value(next++));
    if (parts.Minute)
        item.Minutes = CheckedTimeList(TTimeList::Minutes, pieces.value(next++));
    if (parts.Second)
        item.Seconds = CheckedTimeList(TTimeList::Seconds, pieces.value(next++));
    return item;
}

TTimeRange ParseContinuousTimeEntry(const QString& entry, const TTimeParts& parts, const QDate& today)
{
    const QString separator = QStringLiteral(" 至 ");
    const qsizetype at = entry.indexOf(separator);
    const QString from = at < 0 ? entry : entry.left(at);
    const QString to = at < 0 ? entry : entry.mid(at + separator.size());
    return {MomentOf(from, parts, today), MomentOf(to, parts, today)};
}

void ReadTimeList(const TTimeSelectorAttributes& control, bool continuous, const QString& key,
                  const QStringList& values, TParamList& results, const QDate& today)
{
    TParamList entries;
    TTimeConditionBuilder builder(control.Settings, control.Parts, entries, key);
    if (continuous) {
        QList<TTimeRange> items;
        for (const QString& value : values)
            items << ParseContinuousTimeEntry(value, control.Parts, today);
        builder.WriteRangeItems(items);
    } else {
        QList<TDiscreteTimeItem> items;
        for (const QString& value : values)
            items << ParseDiscreteTimeEntry(value, control.Parts, today);
        builder.WriteDiscreteItems(items);
    }
    results << entries;
}
