/*
 * Converts scheduled-task entries to and from their one-text form and reads their fields as
 * values. FromText checks the number of fields, the last run and the two identity numbers; unit,
 * period and first run stay text until their value methods are called. An entry with an unreadable
 * period therefore still loads, and fails only when the period is asked for.
 */
#include "core/shell/tasktimer/ScheduledTaskEntry.h"
#include "core/shell/tasktimer/DuePeriods.h"
#include "core/common/settings/OptionSet.h"
#include "platform/base/Exception.h"

#include <QStringList>

namespace {

const QChar CR = QLatin1Char('\r');
const QString ParamsMarker = QStringLiteral("&??DV");

// Spaces around the number are accepted, so " 5 " reads as 5, while "1.5" or an empty text throws.
int WholeNumber(const QString& text, const QString& field)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok)
        throw Exception(QStringLiteral("计划任务的 [%1] 不是整数: [%2].").arg(field, text));
    return value;
}

} // namespace

QString TaskDateTimeText(const QDateTime& value)
{
    // An invalid date-time is written as the zero one, so the text stays readable for FromText.
    if (IsZeroDateTime(value))
        return ZeroDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

std::optional<QDateTime> TaskTextToDateTime(const QString& text)
{
    return SettingTextToDateTime(text);
}

QString TScheduledTaskEntry::ToText() const
{
    // The order must match the indexes in FromText, and no field may contain a CR, which would add
    // a piece.
    return QStringList{TaskDateTimeText(LastRun), QString::number(A1), QString::number(A2), Unit, Period, FirstRun,
                       FileName, OutputFolder, DatePattern, Params}
        .join(CR);
}

TScheduledTaskEntry TScheduledTaskEntry::FromText(const QString& text)
{
    const QStringList f = text.split(CR);
    // Splitting keeps empty pieces, so empty fields still count towards the ten.
    if (f.size() != 10)
        throw Exception(QStringLiteral("计划任务列表的项目无效."));
    TScheduledTaskEntry e;
    const auto last = TaskTextToDateTime(f[0]);
    if (!last)
        throw Exception(QStringLiteral("计划任务的上次执行时间无效: [%1].").arg(f[0]));
    e.LastRun = *last;
    bool ok1 = false, ok2 = false;
    e.A1 = f[1].toLongLong(&ok1);
    e.A2 = f[2].toLongLong(&ok2);
    if (!ok1 || !ok2)
        throw Exception(QStringLiteral("计划任务列表的项目无效."));
    e.Unit = f[3];
    e.Period = f[4];
    e.FirstRun = f[5];
    e.FileName = f[6];
    e.OutputFolder = f[7];
    e.DatePattern = f[8];
    e.Params = f[9];
    return e;
}

int TScheduledTaskEntry::PeriodValue() const
{
    return WholeNumber(Period, QStringLiteral("周期"));
}

int TScheduledTaskEntry::UnitValue() const
{
    return WholeNumber(Unit, QStringLiteral("周期单位"));
}

QDateTime TScheduledTaskEntry::FirstRunValue() const
{
    const auto value = TaskTextToDateTime(FirstRun);
    if (!value)
        throw Exception(QStringLiteral("计划任务的 [首次执行时间] 不是日期时间: [%1].").arg(FirstRun));
    return *value;
}

QString TScheduledTaskEntry::RunParams() const
{
    const qsizetype marker = Params.indexOf(ParamsMarker);
    return marker < 0 ? QString() : Params.left(marker);
}
