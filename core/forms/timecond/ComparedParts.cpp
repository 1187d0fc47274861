/*
 * Picks the parts by which a range is compared and checks the order of two moments through them.
 * ComparedParts builds the list from the settings and the shown parts; RunsBackwards walks it,
 * reading each part's number with ValueOf.
 */
#include "core/forms/timecond/ComparedParts.h"

int TComparedPart::ValueOf(const QDateTime& value) const
{
    switch (Part) {
    case Day:
        return value.date().day();
    case Hour:
        return value.time().hour();
    case Minute:
        return value.time().minute();
    case Second:
        return value.time().second();
    }
    return 0;
}

QString TComparedPart::Name() const
{
    switch (Part) {
    case Day:
        return QStringLiteral("日");
    case Hour:
        return QStringLiteral("小时");
    case Minute:
        return QStringLiteral("分钟");
    case Second:
        return QStringLiteral("秒");
    }
    return QString();
}

QList<TComparedPart> ComparedParts(const TTimeConditionSettings& settings, const TTimeParts& parts)
{
    QList<TComparedPart> compared;
    const auto add = [&](bool shown, TComparedPart::TPart part, const QString& expression) {
        if (shown && !expression.isEmpty())
            compared.append({part, expression});
    };
    // The order of these calls is the order of comparison, coarse to fine, which RunsBackwards
    // relies on.
    add(parts.Date, TComparedPart::Day, settings.DayExpression);
    add(parts.Hour, TComparedPart::Hour, settings.HourExpression);
    add(parts.Minute, TComparedPart::Minute, settings.MinuteExpression);
    add(parts.Second, TComparedPart::Second, settings.SecondExpression);
    return compared;
}

bool RunsBackwards(const QList<TComparedPart>& compared, const QDateTime& from, const QDateTime& to)
{
    for (const TComparedPart& part : compared) {
        const int a = part.ValueOf(from);
        const int b = part.ValueOf(to);
        // The first differing part decides: from 08:45 to 09:15 the hours settle it and the
        // minutes are not looked at. Equal parts or an empty list do not count as backwards.
        if (a != b)
            return a > b;
    }
    return false;
}
