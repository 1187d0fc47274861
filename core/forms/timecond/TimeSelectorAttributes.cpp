/*
 * Reads a control's attributes into the selector's parts, its allowed modes and its SQL settings.
 * The small helpers fix the rule that an attribute is required, and IntegerInRange adds the limits
 * that the plain integer reading does not know. An exception leaves the function before anything
 * is returned, so a caller never gets a half-read result.
 */
#include "core/forms/timecond/TimeSelectorAttributes.h"
#include "core/forms/document/FormAttributes.h"
#include "platform/base/Exception.h"

#include <climits>

namespace {

bool RequiredBoolean(const TFormElement& control, QStringView name)
{
    // The dereference relies on a missing required attribute raising before a value is returned.
    return *BooleanAttribute(control, name, TPresence::Required);
}

QString RequiredText(const TFormElement& control, QStringView name)
{
    return TextAttribute(control, name, TPresence::Required);
}

int IntegerInRange(const TFormElement& control, QStringView name, int value, int lowest, int highest)
{
    if (value < lowest || value > highest) {
        // INT_MAX as highest means there is no upper limit, so the message names only the lowest
        // value.
        const QString range = highest == INT_MAX ? QStringLiteral("不小于 %1 的整数").arg(lowest)
                                                 : QStringLiteral("%1 到 %2 之间的整数").arg(lowest).arg(highest);
        // The four texts are put in by one arg call, so a "%1" inside a name is not replaced in
        // turn.
        throw Exception(QStringLiteral("元素 [%1] 的属性 [%2]: '%3' 不是有效的%4.")
                            .arg(control.Name, name, QString::number(value), range));
    }
    return value;
}

} // namespace

TTimeSelectorAttributes ReadTimeSelectorAttributes(const TFormElement& control)
{
    TTimeSelectorAttributes a;
    a.Parts.Date = RequiredBoolean(control, u"日期");
    a.Parts.Hour = RequiredBoolean(control, u"小时");
    a.Parts.Minute = RequiredBoolean(control, u"分钟");
    a.Parts.Second = RequiredBoolean(control, u"秒钟");
    a.ContinuousAllowed = RequiredBoolean(control, u"连续方式");
    a.DiscreteAllowed = RequiredBoolean(control, u"离散方式");
    TTimeConditionSettings& s = a.Settings;
    s.DateTimeExpression = RequiredText(control, u"日期时间表达式");
    s.DayExpression = RequiredText(control, u"天表达式");
    s.HourExpression = RequiredText(control, u"小时表达式");
    s.MinuteExpression = RequiredText(control, u"分钟表达式");
    s.SecondExpression = RequiredText(control, u"秒钟表达式");
    const QStringView minutePeriod = u"分钟周期";
    s.MinutePeriod = IntegerInRange(control, minutePeriod,
                                    IntegerAttribute(control, minutePeriod, TIntegerRule::WhenPresent, 1), 1, INT_MAX);
    a.RoundContinuous = BooleanAttribute(control, u"连续时间取整", true);
    const QStringView interval = u"连续时间区间";
    s.ContinuousInterval =
        IntegerInRange(control, interval, *IntegerAttribute(control, interval, TIntegerRule::Required), 0, 3);
    // Each child is read as a result expression, whatever its element name, and the list keeps the
    // children's order.
    for (const TFormElement& child : control.Children)
        s.ResultExpressions.append({RequiredText(child, u"表达式"), RequiredText(child, u"格式"),
                                    *IntegerAttribute(child, u"字符型", TIntegerRule::Required)});
    return a;
}
