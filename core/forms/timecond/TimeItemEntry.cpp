/*
 * Completes typed day text and tests comma lists item by item. NormalizeDayText only rearranges
 * and fills in parts, so its result can still be an impossible date, which CheckDayList then
 * refuses. Both list checks run through FirstFault, which reports where the failing item stands,
 * and CheckTimeList turns such a fault into an exception.
 */
#include "core/forms/timecond/TimeItemEntry.h"
#include "platform/base/Exception.h"

#include <QStringList>
#include <functional>

namespace {

std::optional<int> WholeNumber(const QString& text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

// The first item failing the test, located in the text.
std::optional<TListFault> FirstFault(const QString& text, const std::function<bool(qsizetype, const QString&)>& valid)
{
    // An empty text splits into one empty item, which both list checks refuse.
    const QStringList items = text.split(QLatin1Char(','));
    int start = 0;
    for (qsizetype i = 0; i < items.size(); ++i) {
        const QString& item = items.at(i);
        if (!valid(i, item))
            return TListFault{item, start, int(item.size())};
        // The extra 1 is the comma: in "1,x,3" the item x starts at 2.
        start += int(item.size()) + 1;
    }
    return std::nullopt;
}

} // namespace

std::optional<QString> NormalizeDayText(const QString& text, const QDate& today)
{
    const qsizetype comma = text.indexOf(QLatin1Char(','));
    QString head = comma < 0 ? text : text.left(comma);
    head.replace(QLatin1Char('/'), QLatin1Char('-'));
    if (head.isEmpty())
        return std::nullopt;
    QStringList parts = head.split(QLatin1Char('-'));
    const QString year = QString::number(today.year());
    const QString month = QString::number(today.month());
    if (parts.size() == 1) {
        // In a month of 30 days, 30 stays a day, while 31 is taken as a year with this month and
        // day 1 filled in. A head that is no number goes on as the day, for the check to refuse.
        const std::optional<int> n = WholeNumber(parts.at(0));
        if (n && *n > today.daysInMonth())
            parts = {parts.at(0), month, QStringLiteral("1")};
        else
            parts = {year, month, parts.at(0)};
    } else if (parts.size() == 2) {
        const std::optional<int> first = WholeNumber(parts.at(0));
        if (!first)
            return std::nullopt;
        if (*first <= 12)
            parts = {year, parts.at(0), parts.at(1)};
        else
            parts = {parts.at(0), parts.at(1), QStringLiteral("1")};
    }
    const std::optional<int> y = WholeNumber(parts.at(0));
    if (!y)
        return std::nullopt;
    // With today in 2025 the limit is 36: 35 becomes 2035 and 36 becomes 1936. Years from 100 up
    // stay as typed.
    if (*y < 100)
        parts[0] = QString::number(*y < today.year() - 1989 ? *y + 2000 : *y + 1900);
    QString normal = parts.mid(0, 3).join(QLatin1Char('-'));
    // "2003-5-1-2-3" becomes "2003-5-1,2,3" here, before the typed rest after the first comma is
    // added.
    for (qsizetype i = 3; i < parts.size(); ++i)
        normal += QLatin1Char(',') + parts.at(i);
    if (comma >= 0)
        normal += text.mid(comma);
    return normal;
}

std::optional<TListFault> CheckDayList(const QString& text)
{
    // Set by the first item and read by the later ones. This works because FirstFault goes from
    // left to right and stops at the first fault, so no later item is tested without a valid
    // month.
    QDate month;
    return FirstFault(text, [&](qsizetype index, const QString& item) {
        if (index == 0) {
            const QStringList parts = item.split(QLatin1Char('-'));
            if (parts.size() != 3)
                return false;
            const auto y = WholeNumber(parts.at(0));
            const auto m = WholeNumber(parts.at(1));
            const auto d = WholeNumber(parts.at(2));
            if (!y || !m || !d || *y < 1 || *y > 9999 || !QDate(*y, *m, *d).isValid())
                return false;
            month = QDate(*y, *m, 1);
            return true;
        }
        const auto d = WholeNumber(item);
        return d && QDate(month.year(), month.month(), *d).isValid();
    });
}

std::optional<TListFault> CheckNumberList(const QString& text, int highest)
{
    return FirstFault(text, [highest](qsizetype, const QString& item) {
        const auto n = WholeNumber(item);
        return n && *n >= 0 && *n <= highest;
    });
}

void CheckTimeList(TTimeList kind, const QString& text)
{
    struct TListRule {
        const char* Name;
        int Highest;
    };
    static constexpr TListRule Rules[] = {{"日期", 0}, {"小时", 23}, {"分钟", 59}, {"秒钟", 59}};
    // Indexed by the enum's value, so the table must keep the order of TTimeList.
    const TListRule& rule = Rules[int(kind)];
    const std::optional<TListFault> fault
        = kind == TTimeList::Days ? CheckDayList(text) : CheckNumberList(text, rule.Highest);
    if (fault)
        throw Exception(QString::fromUtf8(rule.Name) + QLatin1Char('[') + fault->Item + QStringLiteral("]无效."));
}
