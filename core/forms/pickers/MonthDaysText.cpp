/*
 * Converts between a month's chosen days and their short text, and also reads looser date texts.
 * ParseMonthDays is the strict reader and MonthDaysPosition the lenient one; IsUsableDaysText
 * accepts what either takes, but the lenient one only for texts with fewer than two separators.
 * ClickMonthDays parses the old text, changes the days and writes the new text with MonthDaysText.
 * Nothing is kept between calls, and today's date comes in as an argument.
 */
#include "core/forms/pickers/MonthDaysText.h"

#include <QStringList>
#include <algorithm>

namespace {

std::optional<int> WholeNumber(const QString& text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// Two-digit years fall into the hundred years that end 10 years after today.
int FullYear(int year, const QDate& today)
{
    if (year >= 100)
        return year;
    // The limit moves with today: in 2025 it is 36, so 35 becomes 2035 and 36 becomes 1936.
    return year < today.year() - 1989 ? 2000 + year : 1900 + year;
}

} // namespace

QString MonthDaysText(int year, int month, const QList<int>& days)
{
    QStringList numbers;
    for (int day : days)
        numbers.append(QString::number(day));
    return QStringLiteral("%1-%2-").arg(year, 4, 10, QLatin1Char('0')).arg(month) + numbers.join(u',');
}

std::optional<TMonthDays> ParseMonthDays(const QString& text)
{
    const QStringList parts = text.split(u'-');
    if (parts.size() != 3)
        return std::nullopt;
    const auto year = WholeNumber(parts.at(0).trimmed());
    const auto month = WholeNumber(parts.at(1).trimmed());
    // The first of the month tests year and month together, so month 13 fails here and daysInMonth
    // below works on a valid date.
    if (!year || !month || !QDate(*year, *month, 1).isValid())
        return std::nullopt;
    TMonthDays choice{*year, *month, {}};
    const QString days = parts.at(2).trimmed();
    if (days.isEmpty())
        return choice;
    const int length = QDate(*year, *month, 1).daysInMonth();
    for (const QString& piece : days.split(u',')) {
        const auto day = WholeNumber(piece.trimmed());
        if (!day || *day < 1 || *day > length)
            return std::nullopt;
        choice.Days.append(*day);
    }
    // std::unique drops only equal neighbours, so the sort must come first: 10,3,3 becomes 3,10.
    std::sort(choice.Days.begin(), choice.Days.end());
    choice.Days.erase(std::unique(choice.Days.begin(), choice.Days.end()), choice.Days.end());
    return choice;
}

std::optional<QDate> MonthDaysPosition(const QString& text, const QDate& today)
{
    if (text.isEmpty())
        return std::nullopt;
    QString first = text.section(u',', 0, 0);
    first.remove(u' ');
    first.replace(u'/', u'-');
    const QStringList pieces = first.split(u'-');
    QList<int> numbers;
    for (const QString& piece : pieces.mid(0, 3)) {
        const auto number = WholeNumber(piece);
        if (!number)
            return std::nullopt;
        numbers.append(*number);
    }
    QDate date;
    if (numbers.size() == 1) {
        const int n = numbers.at(0);
        // A number this month has as a day is a day, a larger one a year: in June 2025, 30 is 30
        // June and 31 is 1 June 2031.
        date = n <= today.daysInMonth() ? QDate(today.year(), today.month(), n) : QDate(FullYear(n, today), today.month(), 1);
    } else if (numbers.size() == 2) {
        const int a = numbers.at(0), b = numbers.at(1);
        date = a <= 12 ? QDate(today.year(), a, b) : QDate(FullYear(a, today), b, 1);
    } else {
        date = QDate(FullYear(numbers.at(0), today), numbers.at(1), numbers.at(2));
    }
    return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
}

bool IsUsableDaysText(const QString& text, const QDate& today)
{
    if (text.isEmpty() || ParseMonthDays(text))
        return true;
    QString plain = text;
    plain.replace(u'/', u'-');
    // MonthDaysPosition stops at the first comma and would take "2005-6-1,40" as 1 June 2005;
    // counting the separators keeps such a text out.
    return plain.count(u'-') < 2 && MonthDaysPosition(text, today).has_value();
}

QString ClickMonthDays(const QString& text, const QDate& selectionStart, int firstDay, int lastDay, bool ctrl)
{
    QList<int> days;
    if (ctrl) {
        const auto choice = ParseMonthDays(text);
        if (choice && choice->Year == selectionStart.year() && choice->Month == selectionStart.month())
            days = choice->Days;
    }
    for (int day = firstDay; day <= lastDay; ++day) {
        // removeOne reports whether the day was there: with 3,10 held, Ctrl over 9 to 11 takes 10
        // away and adds 9 and 11, leaving 3,9,11.
        if (!days.removeOne(day))
            days.append(day);
    }
    std::sort(days.begin(), days.end());
    return MonthDaysText(selectionStart.year(), selectionStart.month(), days);
}
