/*
 * Builds SQL conditions from chosen time items and adds them to the result parameters.
 * WriteDiscreteItems and WriteRangeItems number their items from 1, build a condition for each,
 * store it under its numbered name and finally store all of them joined with "or" under the
 * prefix. FItemNumber ties the steps together: ParamName reads it, so the begin and end parameters
 * a condition refers to are those added for the same item. Within one item the pieces are joined
 * with "and".
 */
#include "core/forms/timecond/TimeConditionBuilder.h"
#include "core/forms/timecond/ComparedParts.h"
#include "core/forms/timecond/TimeItemEntry.h"
#include "core/forms/timecond/TimeValueText.h"
#include "platform/base/DateTimeText.h"
#include "platform/base/Exception.h"
#include "platform/base/Format.h"

namespace {

const QString And = QStringLiteral(" and ");

// The lower and upper operators of a continuous range, by its kind.
struct TRangeOperators {
    QString Lower;
    QString Upper;
};

TRangeOperators OperatorsOf(int interval)
{
    // Kind 1 leaves out the begin itself, 2 the end, 3 both; any other value keeps both ends in
    // the range.
    const bool openBegin = interval == 1 || interval == 3;
    const bool openEnd = interval == 2 || interval == 3;
    return {openBegin ? QStringLiteral(" > ") : QStringLiteral(" >= "),
            openEnd ? QStringLiteral(" < ") : QStringLiteral(" <= ")};
}

// A comma list of the row as it stands; an empty text gives none.
QStringList SplitList(const QString& text)
{
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char(','));
}

QStringList ListOrOne(bool used, const QString& text)
{
    QStringList list = used ? SplitList(text) : QStringList();
    // A list that is unused or empty becomes the single entry 1, because BuildFormattedValues
    // nests a loop over each list and one empty list would leave it without any values.
    if (list.isEmpty())
        list.append(QStringLiteral("1"));
    return list;
}

QString Quoted(QString text)
{
    // Quotes inside the text are doubled so that they do not end the SQL literal: a'b becomes
    // 'a''b'.
    return QLatin1Char('\'') + text.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

[[noreturn]] void RaiseInvalidDate(const QString& text)
{
    throw Exception(QStringLiteral("'%1' 不是有效的日期.").arg(text));
}

// One bound of the ordered comparison from part `index` on: the last part takes the
// range's own operator, every earlier one decides unless it is equal.
QString Bound(const QList<TComparedPart>& parts, qsizetype index, const QDateTime& value, const QString& strict,
              const QString& last)
{
    const TComparedPart& part = parts.at(index);
    const QString v = QString::number(part.ValueOf(value));
    // The recursion ends here, so the list must not be empty; BuildRangeCondition checks that
    // first. For hour h and minute m, a begin of 08:15 with both ends included gives (h > 8 or (h
    // = 8 and m >= 15)), which 09:00 meets by its hour alone.
    if (index == parts.size() - 1)
        return part.Expression + last + v;
    return QLatin1Char('(') + part.Expression + strict + v + QStringLiteral(" or (") + part.Expression
           + QStringLiteral(" = ") + v + And + Bound(parts, index + 1, value, strict, last) + QStringLiteral("))");
}

} // namespace

TTimeConditionBuilder::TTimeConditionBuilder(const TTimeConditionSettings& settings, const TTimeParts& parts,
                                             TParamList& results, const QString& prefix)
    : FSettings(settings), FParts(parts), FResults(results), FPrefix(prefix)
{
}

QString TTimeConditionBuilder::ParamName(const char* key) const
{
    // With prefix p and the second item, "begin" gives p.begin2.
    return FPrefix + QLatin1Char('.') + QLatin1String(key) + QString::number(FItemNumber);
}

void TTimeConditionBuilder::AddBeginEnd(const QDateTime& begin, const QDateTime& end)
{
    FResults.Add(ParamName("begin"), TimeValueText(begin), FParts.ValueType());
    FResults.Add(ParamName("end"), TimeValueText(end), FParts.ValueType());
}

QString TTimeConditionBuilder::BuildDiscreteCondition(const TDiscreteTimeItem& item)
{
    // The lists go into the condition as written, and the condition into statements
    // as SQL: whoever made the item, nothing but checked numbers may pass.
    if (FParts.Date)
        CheckTimeList(TTimeList::Days, item.Date);
    const std::pair<TTimeList, const QString*> lists[] = {
        {TTimeList::Hours, &item.Hours}, {TTimeList::Minutes, &item.Minutes}, {TTimeList::Seconds, &item.Seconds}};
    // An empty list is passed over because it adds no "in" piece; the date, when shown, is checked
    // even if it is empty.
    for (const auto& [kind, list] : lists)
        if (!list->isEmpty())
            CheckTimeList(kind, *list);
    QStringList pieces;
    // Without a date part, month stays at ZeroDate and days stays empty: no day piece is added,
    // and the formatted values fall on day 1 of that month.
    QDate month = ZeroDate();
    QString days;
    if (FParts.Date) {
        const QStringList parts = item.Date.split(QLatin1Char('-'));
        // value() gives an empty text for a missing part, which toInt turns into 0; month 0 is no
        // valid date, so a cut-off text ends in the exception.
        month = QDate(parts.value(0).toInt(), parts.value(1).toInt(), 1);
        if (!month.isValid())
            RaiseInvalidDate(item.Date);
        days = parts.value(2);
        const QString& e = FSettings.DateTimeExpression;
        if (!e.isEmpty()) {
            const QDate last(month.year(), month.month(), month.daysInMonth());
            // The parameters span the whole month and the day list narrows it further: for June
            // 2005 they run from 1 June to 30 June, up to 23:59:59 when AnyTime holds, so that
            // times on the last day still match.
            AddBeginEnd(QDateTime(month, QTime(0, 0)),
                        QDateTime(last, FParts.AnyTime() ? QTime(23, 59, 59) : QTime(0, 0)));
            pieces << e + QStringLiteral(" >= :") + ParamName("begin") + And + e + QStringLiteral(" <= :")
                          + ParamName("end");
        }
    }
    const auto in = [&](const QString& expression, const QString& list) {
        // An empty list restricts nothing, and "in ()" would not be valid standard SQL.
        if (!expression.isEmpty() && !list.isEmpty())
            pieces << expression + QStringLiteral(" in (") + list + QLatin1Char(')');
    };
    in(FSettings.DayExpression, days);
    in(FSettings.HourExpression, item.Hours);
    in(FSettings.MinuteExpression, item.Minutes);
    in(FSettings.SecondExpression, item.Seconds);
    for (const TResultExpression& r : FSettings.ResultExpressions) {
        // A list whose letter the format lacks is held to one entry, or values would repeat: hours
        // 8,9 and minutes 0,30 with a format without N give two values, not four. The upper-case
        // copy serves this test only.
        const QString f = r.Format.toUpper();
        const QString values = BuildFormattedValues(
            r.Format, month.year(), month.month(), ListOrOne(f.contains(QLatin1Char('D')), days),
            ListOrOne(f.contains(QLatin1Char('H')), item.Hours), ListOrOne(f.contains(QLatin1Char('N')), item.Minutes),
            ListOrOne(f.contains(QLatin1Char('S')), item.Seconds), r.CharType != 0);
        pieces << r.Expression + QStringLiteral(" in (") + values + QLatin1Char(')');
    }
    return pieces.join(And);
}

QString TTimeConditionBuilder::BuildRangeCondition(const QDateTime& begin, const QDateTime& end)
{
    const TRangeOperators op = OperatorsOf(FSettings.ContinuousInterval);
    const QString& e = FSettings.DateTimeExpression;
    if (!e.isEmpty()) {
        // An expression of the whole date-time settles the range through two parameters; the
        // compared parts and the result expressions are then not used.
        AddBeginEnd(begin, end);
        return e + op.Lower + QLatin1Char(':') + ParamName("begin") + And + e + op.Upper + QLatin1Char(':')
               + ParamName("end");
    }
    QStringList pieces;
    const QList<TComparedPart> compared = ComparedParts(FSettings, FParts);
    // Earlier parts are compared strictly in the direction of their bound, and the interval's own
    // operator applies at the last part only, where equality still matters.
    if (!compared.isEmpty())
        pieces << Bound(compared, 0, begin, QStringLiteral(" > "), op.Lower) + And
                      + Bound(compared, 0, end, QStringLiteral(" < "), op.Upper);
    for (const TResultExpression& r : FSettings.ResultExpressions) {
        const auto v = [&](const QDateTime& x) {
            const QString text = FormatDateTime(r.Format, x);
            return r.CharType != 0 ? Quoted(text) : text;
        };
        pieces << r.Expression + op.Lower + v(begin) + And + r.Expression + op.Upper + v(end);
    }
    return pieces.join(And);
}

QString TTimeConditionBuilder::BuildFormattedValues(const QString& format, int year, int month,
                                                    const QStringList& days, const QStringList& hours,
                                                    const QStringList& minutes, const QStringList& seconds,
                                                    bool quoted)
{
    QStringList values;
    // Each combination of the four lists gives one value, seconds running fastest: days 1,2 with
    // hours 8,9 and single minutes and seconds give four. A day the month lacks, such as 31 in
    // June, raises an exception and is not skipped.
    for (const QString& d : days) {
        const QDate date(year, month, d.toInt());
        if (!date.isValid())
            RaiseInvalidDate(QStringLiteral("%1-%2-%3").arg(year).arg(month).arg(d));
        for (const QString& h : hours) {
            for (const QString& n : minutes) {
                for (const QString& s : seconds) {
                    const QTime time(h.toInt(), n.toInt(), s.toInt());
                    if (!time.isValid())
                        throw Exception(QStringLiteral("'%1:%2:%3' 不是有效的时间.").arg(h, n, s));
                    const QString text = FormatDateTime(format, QDateTime(date, time));
                    values << (quoted ? Quoted(text) : text);
                }
            }
        }
    }
    return values.join(QLatin1Char(','));
}

void TTimeConditionBuilder::WriteItemCondition(const QString& condition, QStringList& conditions)
{
    // An empty condition is stored without brackets so that it stays empty. The list receives the
    // bare text, since WriteJoined puts its own brackets around each entry.
    FResults.Add(ParamName("value"), condition.isEmpty() ? condition : QLatin1Char('(') + condition + QLatin1Char(')'));
    // The flag goes to the last parameter in the results, so no other Add may come between.
    FResults.last().Sql = true;
    conditions << condition;
}

void TTimeConditionBuilder::WriteJoined(const QStringList& conditions)
{
    // An item without a condition restricts nothing, and so neither does the union.
    QString joined;
    if (!conditions.isEmpty() && !conditions.contains(QString())) {
        // Conditions a and b give ((a) or (b)), a single one gives (a). The outer pair holds the
        // "or" together when the text is combined with "and" elsewhere.
        joined = QLatin1Char('(') + conditions.join(QStringLiteral(") or (")) + QLatin1Char(')');
        if (conditions.size() > 1)
            joined = QLatin1Char('(') + joined + QLatin1Char(')');
    }
    FResults.Add(FPrefix + QStringLiteral(".value"), joined);
    FResults.last().Sql = true;
}

void TTimeConditionBuilder::WriteDiscreteItems(const QList<TDiscreteTimeItem>& items)
{
    // Numbering starts again with each call, so a second call with the same prefix uses the same
    // parameter names.
    FItemNumber = 0;
    QStringList conditions;
    for (const TDiscreteTimeItem& item : items) {
        ++FItemNumber;
        WriteItemCondition(BuildDiscreteCondition(item), conditions);
    }
    WriteJoined(conditions);
}

void TTimeConditionBuilder::WriteRangeItems(const QList<TTimeRange>& items)
{
    FItemNumber = 0;
    QStringList conditions;
    for (const TTimeRange& item : items) {
        // Must come before the build, because BuildRangeCondition already names its begin and end
        // parameters by this number.
        ++FItemNumber;
        WriteItemCondition(BuildRangeCondition(item.From, item.To), conditions);
    }
    WriteJoined(conditions);
}
