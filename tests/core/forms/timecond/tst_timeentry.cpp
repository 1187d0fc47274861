/*
 * Checks what happens to a typed time item on its way to a condition, using free functions that
 * take today's date or the settings as arguments. NormalizeDayText completes a day text, and the
 * list checks then name the first bad item with its position. The period functions spread one
 * entry over a day, week, month or year, counting from a base date taken from the entry.
 * RunsBackwards compares the two ends of a range by the parts in use, and the attribute reader
 * turns a form element into settings or raises.
 */
#include "core/forms/timecond/ComparedParts.h"
#include "core/forms/timecond/TimeItemEntry.h"
#include "core/forms/timecond/TimePeriods.h"
#include "core/forms/timecond/TimeSelectorAttributes.h"
#include "core/forms/timecond/TimeValueText.h"
#include "platform/base/DateTimeText.h"
#include "platform/base/Exception.h"

#include <QTest>

// What a user types for a time item, brought to form against a fixed today and
// tested; the items a period adds; the control's attributes.
class TstTimeEntry : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void normalizeDayText_data();
    void normalizeDayText();
    void checkLists_data();
    void checkLists();
    void discretePeriods_data();
    void discretePeriods();
    void rangePeriods_data();
    void rangePeriods();
    void backwardsRanges_data();
    void backwardsRanges();
    void attributes_data();
    void attributes();
};

void TstTimeEntry::normalizeDayText_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("normal");  // "-": cannot be read, stays as typed
    const QDate may2003(2003, 5, 20);
    // A single number is read as a day if the current month has that many days, otherwise as a
    // year. 15 fits May and takes its month and year from today; 2004 does not fit and becomes the
    // first day of May 2004.
    QTest::newRow("day of this month") << may2003 << "15" << "2003-5-15";
    QTest::newRow("more than the month's days is a year") << may2003 << "2004" << "2004-5-1";
    QTest::newRow("month/day") << may2003 << "5/1" << "2003-5-1";
    // Of two parts, 5/1 is month and day, but with 2003 in front they are year and month, and day
    // 1 is added. Month 13 passes here, because ranges are left to CheckDayList, which rejects
    // this very text.
    QTest::newRow("year-month") << may2003 << "2003-13" << "2003-13-1";
    QTest::newRow("two-digit year, recent") << may2003 << "3-1-5" << "2003-1-5";
    QTest::newRow("two-digit year, last century") << may2003 << "20-1-5" << "1920-1-5";
    QTest::newRow("two-digit year 13 is 2013") << may2003 << "13-1-5" << "2013-1-5";
    QTest::newRow("two-digit year 14 is 1914") << may2003 << "14-1-5" << "1914-1-5";
    QTest::newRow("fourth part becomes a day") << may2003 << "2003-5-1-2" << "2003-5-1,2";
    // Only the part before the first comma is rewritten: 05 becomes 2005 and the slashes become
    // hyphens. The further days, 010 included, stay as typed.
    QTest::newRow("days after the comma stay") << may2003 << "05/6/1,3,010" << "2005-6-1,3,010";
    QTest::newRow("leading zeros stay") << may2003 << "2003-05-01" << "2003-05-01";
    QTest::newRow("word as a day") << may2003 << "x" << "2003-5-x";
    // February 2003 has 28 days, so 29 cannot be a day. As a two-digit year it becomes 1929, with
    // today's month and day 1.
    QTest::newRow("29 in February 2003 is a year") << QDate(2003, 2, 10) << "29" << "1929-2-1";
    QTest::newRow("29 in February 2004 is a day") << QDate(2004, 2, 10) << "29" << "2004-2-29";
    QTest::newRow("28 in February 2003") << QDate(2003, 2, 10) << "28" << "2003-2-28";
    QTest::newRow("month not a number") << may2003 << "a-b" << "-";
    QTest::newRow("year not a number") << may2003 << "y-5-1" << "-";
    QTest::newRow("no head") << may2003 << ",5" << "-";
}

void TstTimeEntry::normalizeDayText()
{
    QFETCH(QDate, today);
    QFETCH(QString, typed);
    QFETCH(QString, normal);
    const std::optional<QString> result = NormalizeDayText(typed, today);
    QCOMPARE(result.value_or(QStringLiteral("-")), normal);
}

// Start counts characters from 0 over the whole text: "2003-2-28," takes 0 to 9, so 29 starts at
// 10. The first item includes year and month, so a bad month is reported as the whole 2003-13-1.
// An empty item has length 0 but still a place.
void TstTimeEntry::checkLists_data()
{
    QTest::addColumn<int>("highest");  // 0: a month-days text
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("fault");  // item@start+length, or empty
    QTest::newRow("29 February 2003") << 0 << "2003-2-28,29" << "29@10+2";
    QTest::newRow("29 February 2004") << 0 << "2004-2-28,29" << "";
    QTest::newRow("month 13") << 0 << "2003-13-1" << "2003-13-1@0+9";
    QTest::newRow("year 0") << 0 << "0-5-1" << "0-5-1@0+5";
    QTest::newRow("no day") << 0 << "2003-5-" << "2003-5-@0+7";
    QTest::newRow("empty day item") << 0 << "2003-5-1,,3" << "@9+0";
    QTest::newRow("two heads") << 0 << "2003-5-1,2003-5-2" << "2003-5-2@9+8";
    QTest::newRow("word") << 0 << "2003-5-x" << "2003-5-x@0+8";
    QTest::newRow("text not brought to form") << 0 << "a-b" << "a-b@0+3";
    QTest::newRow("hour 24") << 23 << "8,24" << "24@2+2";
    QTest::newRow("hours") << 23 << "0,23" << "";
    QTest::newRow("negative minute") << 59 << "5,-1" << "-1@2+2";
    QTest::newRow("second 60") << 59 << "59,60" << "60@3+2";
}

void TstTimeEntry::checkLists()
{
    QFETCH(int, highest);
    QFETCH(QString, text);
    QFETCH(QString, fault);
    // Zero chooses the day list, so it cannot serve as the upper limit of a number list in this
    // table.
    const std::optional<TListFault> found = highest == 0 ? CheckDayList(text) : CheckNumberList(text, highest);
    const QString dump = found ? QStringLiteral("%1@%2+%3").arg(found->Item).arg(found->Start).arg(found->Length)
                               : QString();
    QCOMPARE(dump, fault);
}

void TstTimeEntry::discretePeriods_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("date");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("rows");  // date/hours of each row joined by " ", or first ... last
    QTest::newRow("week from 28 May") << int(pkWeek) << "2003-5-28" << 7
                                      << "2003-5-28/8 2003-5-29/8 2003-5-30/8 2003-5-31/8 2003-6-1/8 2003-6-2/8 2003-6-3/8";
    // A month runs up to the day before the same date of the next month. 31 January plus a month
    // is held at 28 February, so the last row is the 27th: 1 day in January and 27 in February
    // make 28.
    QTest::newRow("month from 31 January") << int(pkMonth) << "2003-1-31" << 28 << "2003-1-31/8 ... 2003-2-27/8";
    QTest::newRow("month from 1 March") << int(pkMonth) << "2003-3-1,5" << 31 << "2003-3-1/8 ... 2003-3-31/8";
    QTest::newRow("month from 29 January 2004") << int(pkMonth) << "2004-1-29" << 31 << "2004-1-29/8 ... 2004-2-28/8";
    QTest::newRow("year keeps the day list") << int(pkYear) << "2003-11-5,20" << 12
                                             << "2003-11-5,20/8 ... 2004-10-5,20/8";
    // The day list is cut for each month on its own. April keeps 30 and loses 31; February 2003
    // has neither day and gets no row at all, which leaves 11.
    QTest::newRow("year drops days a month lacks")
        << int(pkYear) << "2003-1-30,31" << 11
        << "2003-1-30,31/8 2003-3-30,31/8 2003-4-30/8 2003-5-30,31/8 2003-6-30/8 2003-7-30,31/8 2003-8-30,31/8 "
           "2003-9-30/8 2003-10-30,31/8 2003-11-30/8 2003-12-30,31/8";
    QTest::newRow("year over a leap February") << int(pkYear) << "2004-1-29" << 12 << "2004-1-29/8 ... 2004-12-29/8";
    // The entry's hour 8 is replaced by 0 to 23, one row each, while the day list stays whole.
    QTest::newRow("day: the 24 hours") << int(pkDay) << "2003-5-1,2" << 24 << "2003-5-1,2/0 ... 2003-5-1,2/23";
    QTest::newRow("single") << int(pkSingle) << "2003-5-1,2" << 1 << "2003-5-1,2/8";
}

namespace {

// Long results are shortened to their first and last row, but only when the number of rows is as
// expected. Otherwise all rows are written, so a failure shows them. The 11 rows of a year without
// February stay below the limit and are compared in full.
QString Rows(const QStringList& rows, qsizetype count)
{
    if (count < 12 || rows.size() != count)
        return rows.join(QLatin1Char(' '));
    return rows.first() + QStringLiteral(" ... ") + rows.last();
}

} // namespace

void TstTimeEntry::discretePeriods()
{
    QFETCH(int, kind);
    QFETCH(QString, date);
    QFETCH(int, count);
    QFETCH(QString, rows);
    const TDiscreteTimeItem entry{date, QStringLiteral("8"), QStringLiteral("0"), QString()};
    const QList<TDiscreteTimeItem> items = ExpandDiscreteItem(TPeriodKind(kind), entry, DiscretePeriodBase(date));
    QStringList dump;
    for (const TDiscreteTimeItem& item : items) {
        QCOMPARE(item.Minutes, entry.Minutes);
        dump << item.Date + QLatin1Char('/') + item.Hours;
    }
    QCOMPARE(items.size(), count);
    QCOMPARE(Rows(dump, count), rows);
}

void TstTimeEntry::rangePeriods_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("shown");  // date and time shown: "11", "10", "01"
    QTest::addColumn<QString>("range");
    QTest::addColumn<QString>("rows");
    QTest::newRow("day passes midnight") << int(pkDay) << "11" << "2003-5-31 20:00:00|2003-5-31 21:30:00"
                                         << "2003-5-31 20:00:00|2003-5-31 21:30:00 ... 2003-6-1 19:00:00|2003-6-1 20:30:00";
    // The ends move by an hour per row, so the last is 23 hours on: 20:00 becomes 19:00 and 21:30
    // becomes 20:30. With no date shown, the passing of midnight leaves no trace in the text.
    QTest::newRow("day of a time alone wraps") << int(pkDay) << "01" << "20:00:00|21:30:00"
                                               << "20:00:00|21:30:00 ... 19:00:00|20:30:00";
    QTest::newRow("week of dates") << int(pkWeek) << "10" << "2003-5-28|2003-5-30"
                                   << "2003-5-28|2003-5-30 2003-5-29|2003-5-31 2003-5-30|2003-6-1 2003-5-31|2003-6-2 "
                                      "2003-6-1|2003-6-3 2003-6-2|2003-6-4 2003-6-3|2003-6-5";
    // Each row counts its months from the entry, not from the row before. Going from row to row,
    // 31 January would shrink to 28 February and stay at 28; counted from the start, the last row
    // is 31 December again. The other end, 31 March plus 11 months, is held at 29 February 2004.
    QTest::newRow("year from 31 January clamps") << int(pkYear) << "10" << "2003-1-31|2003-3-31"
                                                 << "2003-1-31|2003-3-31 ... 2003-12-31|2004-2-29";
    QTest::newRow("month: midnight leaves the time out") << int(pkMonth) << "11" << "2003-2-1|2003-2-1 8:00:00"
                                                         << "2003-2-1|2003-2-1 8:00:00 ... 2003-2-28|2003-2-28 8:00:00";
}

void TstTimeEntry::rangePeriods()
{
    QFETCH(int, kind);
    QFETCH(QString, shown);
    QFETCH(QString, range);
    QFETCH(QString, rows);
    const bool dateShown = shown.at(0) == u'1';
    const bool timeShown = shown.at(1) == u'1';
    const QStringList ends = range.split(QLatin1Char('|'));
    const TTimeRange entry{StrToDateTime(ends.at(0)), StrToDateTime(ends.at(1))};
    const QList<TTimeRange> ranges =
        ExpandRange(TPeriodKind(kind), entry, RangePeriodBase(entry.From.date()), dateShown, timeShown);
    QStringList dump;
    for (const TTimeRange& r : ranges)
        dump << RangeEndText(r.From, dateShown, timeShown) + QLatin1Char('|') + RangeEndText(r.To, dateShown, timeShown);
    QCOMPARE(Rows(dump, dump.size()), rows);
}

// Only the parts that the condition will compare count, not the real dates. 25 January to 3
// February runs forward in time, but by day number it asks for D >= 25 and D <= 3, which no day
// meets. The first part that differs decides: 8:45 to 9:15 is in order by its hours alone.
void TstTimeEntry::backwardsRanges_data()
{
    QTest::addColumn<QString>("parts");
    QTest::addColumn<QString>("range");
    QTest::addColumn<bool>("backwards");
    QTest::newRow("month end crossed by day numbers") << "1000" << "2003-1-25|2003-2-3" << true;
    QTest::newRow("days in order over months") << "1000" << "2003-5-3|2003-6-10" << false;
    QTest::newRow("overnight hours") << "0110" << "17:00:00|8:30:00" << true;
    QTest::newRow("equal hour, later minute decides") << "0110" << "8:30:00|8:15:00" << true;
    QTest::newRow("earlier hour, later minute") << "0110" << "8:45:00|9:15:00" << false;
    QTest::newRow("hidden minute not compared") << "0100" << "8:45:00|8:15:00" << false;
    QTest::newRow("day decides before hour") << "1100" << "2003-5-3 17:00:00|2003-5-4 8:00:00" << false;
}

void TstTimeEntry::backwardsRanges()
{
    QFETCH(QString, parts);
    QFETCH(QString, range);
    QFETCH(bool, backwards);
    TTimeConditionSettings settings;
    settings.DayExpression = QStringLiteral("D");
    settings.HourExpression = QStringLiteral("H");
    settings.MinuteExpression = QStringLiteral("M");
    const TTimeParts shown{parts.at(0) == u'1', parts.at(1) == u'1', parts.at(2) == u'1', parts.at(3) == u'1'};
    const QStringList ends = range.split(QLatin1Char('|'));
    // A part is compared when it is shown and has an expression. Seconds have none here, so they
    // would not count even if a row showed them.
    QCOMPARE(RunsBackwards(ComparedParts(settings, shown), StrToDateTime(ends.at(0)), StrToDateTime(ends.at(1))),
             backwards);
}

void TstTimeEntry::attributes_data()
{
    QTest::addColumn<QStringList>("changes");  // name=value; "name=" + "!" removes the attribute
    QTest::addColumn<QString>("expected");
    // The base element has neither a minute step nor a rounding attribute, so step1 and round1 are
    // the defaults. A missing part flag, expression or range kind raises instead. An expression
    // may be empty, but an empty minute step is not the same as a missing one: it is read as a
    // number and fails.
    QTest::newRow("defaults") << QStringList() << "1011 c1 d1 round1 step1 interval2 n:yyyy:1";
    QTest::newRow("given") << QStringList{"分钟周期=15", "连续时间取整=False", "离散方式=0", "日期=true"}
                           << "1011 c1 d0 round0 step15 interval2 n:yyyy:1";
    QTest::newRow("minute step 0") << QStringList{"分钟周期=0"}
                                   << "元素 [时间] 的属性 [分钟周期]: '0' 不是有效的不小于 1 的整数.";
    QTest::newRow("range kind 4") << QStringList{"连续时间区间=4"}
                                  << "元素 [时间] 的属性 [连续时间区间]: '4' 不是有效的0 到 3 之间的整数.";
    QTest::newRow("range kind -1") << QStringList{"连续时间区间=-1"}
                                   << "元素 [时间] 的属性 [连续时间区间]: '-1' 不是有效的0 到 3 之间的整数.";
    QTest::newRow("range kind missing") << QStringList{"连续时间区间=!"} << "元素 [时间] 缺少属性 [连续时间区间].";
    QTest::newRow("part flag missing") << QStringList{"秒钟=!"} << "元素 [时间] 缺少属性 [秒钟].";
    QTest::newRow("expression missing") << QStringList{"天表达式=!"} << "元素 [时间] 缺少属性 [天表达式].";
    QTest::newRow("minute step empty") << QStringList{"分钟周期="} << "元素 [时间] 的属性 [分钟周期]: '' 不是有效的整数值.";
}

void TstTimeEntry::attributes()
{
    QFETCH(QStringList, changes);
    QFETCH(QString, expected);
    TFormElement control{QStringLiteral("时间"),
                         {{"日期", "1"}, {"小时", "0"}, {"分钟", "1"}, {"秒钟", "1"}, {"连续方式", "1"}, {"离散方式", "1"},
                          {"日期时间表达式", "T"}, {"天表达式", ""}, {"小时表达式", ""}, {"分钟表达式", ""},
                          {"秒钟表达式", ""}, {"连续时间区间", "2"}},
                         {TFormElement{QStringLiteral("结果"), {{"表达式", "n"}, {"格式", "yyyy"}, {"字符型", "1"}}, {}}}};
    for (const QString& change : changes) {
        const QString name = change.section(QLatin1Char('='), 0, 0);
        const QString value = change.section(QLatin1Char('='), 1);
        // The old value goes first, so the name is never in the list twice. With "!" nothing is
        // put back, which makes the attribute missing; "name=" puts back an empty one.
        control.Attributes.removeIf([&](const auto& a) { return a.first == name; });
        if (value != QLatin1String("!"))
            control.Attributes.append({name, value});
    }
    QString dump;
    // A raised message lands in the same text as a good result, so one column can expect either
    // settings or an error.
    try {
        const TTimeSelectorAttributes a = ReadTimeSelectorAttributes(control);
        const TResultExpression& r = a.Settings.ResultExpressions.value(0);
        dump = QStringLiteral("%1 c%2 d%3 round%4 step%5 interval%6 %7:%8:%9")
                   .arg(a.Parts.Flags())
                   .arg(int(a.ContinuousAllowed))
                   .arg(int(a.DiscreteAllowed))
                   .arg(int(a.RoundContinuous))
                   .arg(a.Settings.MinutePeriod)
                   .arg(a.Settings.ContinuousInterval)
                   .arg(r.Expression, r.Format)
                   .arg(r.CharType);
    } catch (const Exception& e) {
        dump = e.Message();
    }
    QCOMPARE(dump, expected);
}

QTEST_GUILESS_MAIN(TstTimeEntry)
#include "tst_timeentry.moc"
