#pragma once
#include "core/common/ParamList.h"
#include "core/forms/timecond/TimeConditionSettings.h"
#include "core/forms/timecond/TimeItems.h"
#include "core/forms/timecond/TimeParts.h"
#include <QStringList>

// Turns the items of a time selector into the SQL conditions and typed begin/end
// parameters of its result list. The desktop's frame and the web extension's form
// both write their results through it, so the same items give the same SQL.
//
// Entries, with P the prefix ("dialog." + control name) and N the 1-based item:
//   P.beginN, P.endN   the item's range, typed by TTimeParts::ValueType, only with a
//                      date-time expression (the SQL names them as parameters);
//   P.valueN           the item's condition in parentheses;
//   P.value            last, every item's condition joined by " or ", in parentheses
//                      when there are two or more; empty without items.
// Each item's entries come in the order begin, end, value. The conditions are SQL
// items (TStringItem::Sql): made of the form's expressions and checked numbers and
// dates only, they enter a query's statements as written; begin and end stay values.
class TTimeConditionBuilder {
public:
    TTimeConditionBuilder(const TTimeConditionSettings& settings, const TTimeParts& parts, TParamList& results,
                          const QString& prefix);

    void WriteDiscreteItems(const QList<TDiscreteTimeItem>& items);
    void WriteRangeItems(const QList<TTimeRange>& items);

    // The condition of the next item (its begin and end entries are added here).
    // A discrete item's lists are tested first, whoever made the item (a row restored
    // from a saved state too): CheckTimeList raises on the first bad item. A discrete
    // item with the date shown spans its month, to the last day at 23:59:59 when a
    // time part is shown too; with the date hidden there is no range to compare.
    QString BuildDiscreteCondition(const TDiscreteTimeItem& item);
    QString BuildRangeCondition(const QDateTime& begin, const QDateTime& end);

    // Every combination of the days (outermost), hours, minutes and seconds (innermost)
    // of the month written in the format, joined by ","; quoted: each in single quotes
    // with inner quotes doubled. A combination that is no valid date raises the
    // conversion error.
    static QString BuildFormattedValues(const QString& format, int year, int month, const QStringList& days,
                                        const QStringList& hours, const QStringList& minutes,
                                        const QStringList& seconds, bool quoted);

private:
    QString ParamName(const char* key) const;
    void AddBeginEnd(const QDateTime& begin, const QDateTime& end);
    void WriteItemCondition(const QString& condition, QStringList& conditions);
    void WriteJoined(const QStringList& conditions);

    const TTimeConditionSettings& FSettings;
    const TTimeParts FParts;
    TParamList& FResults;
    const QString FPrefix;
    int FItemNumber = 0;
};
