/*
 * Feeds time items to a condition builder and compares the complete parameter list it writes,
 * order included. Settings and Parts turn short texts into the expressions and the parts that are
 * shown, the builder appends to a list the test owns, and Dump writes each entry as its text and
 * type number. For an item with a date-time expression the begin and end entries come before its
 * condition, and the joined condition of all items comes last. The discrete tests give lists of
 * days and hours, the range tests two ends.
 */
#include "core/forms/timecond/TimeConditionBuilder.h"
#include "platform/base/DateTimeText.h"
#include "platform/base/Exception.h"

#include <QTest>

// The SQL a time selector's items become: each item's condition, its typed begin and
// end parameters and the joined condition, for discrete and continuous items.
class TstTimeConditions : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void discreteItems_data();
    void discreteItems();
    void rangeItems_data();
    void rangeItems();
    void invalidCombinationRaises();
};

namespace {

// "E;D;H;M;S": the five expressions.
TTimeConditionSettings Settings(const QString& expressions, const QStringList& results, int interval = 0)
{
    // Empty pieces are kept by the split, so position alone tells the part: in ";D;H" the day is
    // still piece 1. Missing pieces at the end read as empty, which stands for a part without
    // expression.
    const QStringList e = expressions.split(QLatin1Char(';'));
    TTimeConditionSettings s;
    s.DateTimeExpression = e.value(0);
    s.DayExpression = e.value(1);
    s.HourExpression = e.value(2);
    s.MinuteExpression = e.value(3);
    s.SecondExpression = e.value(4);
    s.ContinuousInterval = interval;
    // "expression|format|charType"
    for (const QString& r : results) {
        const QStringList p = r.split(QLatin1Char('|'));
        s.ResultExpressions.append({p.at(0), p.at(1), p.at(2).toInt()});
    }
    return s;
}

// The flags stand for date, hour, minute and second in this order, so "0110" shows hours and
// minutes only. All four characters must be there, since each is read by place.
TTimeParts Parts(const QString& flags)
{
    return {flags.at(0) == u'1', flags.at(1) == u'1', flags.at(2) == u'1', flags.at(3) == u'1'};
}

QStringList Dump(const TParamList& results)
{
    QStringList lines;
    for (const TStringItem& item : results)
        lines << item.Text + QStringLiteral(" #") + QString::number(item.Object);
    return lines;
}

} // namespace

void TstTimeConditions::discreteItems_data()
{
    QTest::addColumn<QString>("expressions");
    QTest::addColumn<QStringList>("results");
    QTest::addColumn<QString>("parts");
    QTest::addColumn<QStringList>("rows");  // date|hours|minutes|seconds
    QTest::addColumn<QStringList>("entries");

    // Begin and end span the whole month, and the day and hour lists narrow it down. With hours
    // shown the end must carry 23:59:59, or the last day's hours after midnight would fall outside
    // T <= end.
    const QString dayHour = QStringLiteral("(T >= :dialog.X.begin1 and T <= :dialog.X.end1 and DAY(T) in (1,2) and HOUR(T) in (8,9))");
    QTest::newRow("days and hours; the month's last day ends at 23:59:59")
        << "T;DAY(T);HOUR(T);;" << QStringList() << "1100" << QStringList{"2003-5-1,2|8,9||"}
        << QStringList{"dialog.X.begin1:2003-5-1 #11", "dialog.X.end1:2003-5-31 23:59:59 #11",
                       "dialog.X.value1:" + dayHour + " #1", "dialog.X.value:" + dayHour + " #1"};
    // With no day expression the typed day 3 narrows nothing: the condition covers 1 to 29
    // February. Both ends are plain dates here and carry type 9, against 11 in the row above where
    // hours are shown.
    QTest::newRow("date alone ends at midnight of the last day (leap February)")
        << "T;;;;" << QStringList() << "1000" << QStringList{"2004-2-3|||"}
        << QStringList{"dialog.X.begin1:2004-2-1 #9", "dialog.X.end1:2004-2-29 #9",
                       "dialog.X.value1:(T >= :dialog.X.begin1 and T <= :dialog.X.end1) #1",
                       "dialog.X.value:(T >= :dialog.X.begin1 and T <= :dialog.X.end1) #1"};
    // Without a date there is no month to span, so the date-time expression T goes unused. The day
    // expression drops out too, as its part is hidden.
    QTest::newRow("date hidden: no date range, no begin or end")
        << "T;DAY(T);HOUR(T);MINUTE(T);" << QStringList() << "0110" << QStringList{"|8,9|0,30|"}
        << QStringList{"dialog.X.value1:(HOUR(T) in (8,9) and MINUTE(T) in (0,30)) #1",
                       "dialog.X.value:(HOUR(T) in (8,9) and MINUTE(T) in (0,30)) #1"};
    QTest::newRow("formatted quoted list; hours left out of a date format")
        << ";;;;" << QStringList{"n|yyyy-mm-dd|1"} << "1100" << QStringList{"2003-5-1,2|8||"}
        << QStringList{"dialog.X.value1:(n in ('2003-05-01','2003-05-02')) #1",
                       "dialog.X.value:(n in ('2003-05-01','2003-05-02')) #1"};
    QTest::newRow("a hidden hour formats as hour 1")
        << ";;;;" << QStringList{"k|hh|0"} << "1000" << QStringList{"2003-5-1|||"}
        << QStringList{"dialog.X.value1:(k in (01)) #1", "dialog.X.value:(k in (01)) #1"};
    // Two days, two hours and two minutes give 2 * 2 * 2 = 8 values, the minute changing fastest.
    // The day 1 is typed twice, so its four values come twice.
    QTest::newRow("combinations nest day, hour, minute; repeats kept")
        << ";;;;" << QStringList{"k|d.h.n|0"} << "1110" << QStringList{"2003-5-1,1|8,9|0,30|"}
        << QStringList{"dialog.X.value1:(k in (1.8.0,1.8.30,1.9.0,1.9.30,1.8.0,1.8.30,1.9.0,1.9.30)) #1",
                       "dialog.X.value:(k in (1.8.0,1.8.30,1.9.0,1.9.30,1.8.0,1.8.30,1.9.0,1.9.30)) #1"};
    QTest::newRow("a quote inside a value is doubled")
        << ";;;;" << QStringList{"n|\"o'k\"yyyy|1"} << "1000" << QStringList{"2003-5-1|||"}
        << QStringList{"dialog.X.value1:(n in ('o''k2003')) #1", "dialog.X.value:(n in ('o''k2003')) #1"};
    QTest::newRow("two items: each in parentheses, the union too")
        << ";DAY(T);;;" << QStringList() << "1000" << QStringList{"2003-5-1|||", "2003-6-2,3|||"}
        << QStringList{"dialog.X.value1:(DAY(T) in (1)) #1", "dialog.X.value2:(DAY(T) in (2,3)) #1",
                       "dialog.X.value:((DAY(T) in (1)) or (DAY(T) in (2,3))) #1"};
    QTest::newRow("begin and end numbered per item")
        << "T;;;;" << QStringList() << "1100" << QStringList{"2003-5-1|8||", "2003-6-1|9||"}
        << QStringList{"dialog.X.begin1:2003-5-1 #11", "dialog.X.end1:2003-5-31 23:59:59 #11",
                       "dialog.X.value1:(T >= :dialog.X.begin1 and T <= :dialog.X.end1) #1",
                       "dialog.X.begin2:2003-6-1 #11", "dialog.X.end2:2003-6-30 23:59:59 #11",
                       "dialog.X.value2:(T >= :dialog.X.begin2 and T <= :dialog.X.end2) #1",
                       "dialog.X.value:((T >= :dialog.X.begin1 and T <= :dialog.X.end1) or "
                       "(T >= :dialog.X.begin2 and T <= :dialog.X.end2)) #1"};
    QTest::newRow("no rows: one empty joined value") << "T;DAY(T);;;" << QStringList() << "1000" << QStringList()
                                                     << QStringList{"dialog.X.value: #1"};
    // Empty conditions must not be joined, or the union would read "() or ()", which is no valid
    // SQL. Each item still writes its own entry, so the numbering stays complete.
    QTest::newRow("no expressions: empty stays empty")
        << ";;;;" << QStringList() << "1000" << QStringList{"2003-5-1|||", "2003-5-2|||"}
        << QStringList{"dialog.X.value1: #1", "dialog.X.value2: #1", "dialog.X.value: #1"};
}

void TstTimeConditions::discreteItems()
{
    QFETCH(QString, expressions);
    QFETCH(QStringList, results);
    QFETCH(QString, parts);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, entries);
    QList<TDiscreteTimeItem> items;
    for (const QString& row : rows) {
        const QStringList c = row.split(QLatin1Char('|'));
        items.append({c.at(0), c.at(1), c.at(2), c.at(3)});
    }
    const TTimeConditionSettings settings = Settings(expressions, results);
    TParamList list;
    TTimeConditionBuilder(settings, Parts(parts), list, QStringLiteral("dialog.X")).WriteDiscreteItems(items);
    QCOMPARE(Dump(list), entries);
}

void TstTimeConditions::rangeItems_data()
{
    QTest::addColumn<QString>("expressions");
    QTest::addColumn<QStringList>("results");
    QTest::addColumn<QString>("parts");
    // The number chooses which ends belong to the range: 0 both, 1 only the upper, 2 only the
    // lower, 3 neither. With several parts only the last comparison changes with it: hours 8 and
    // 17 are always tested with > or < and then =, and the minute carries >= or >.
    QTest::addColumn<int>("interval");
    QTest::addColumn<QString>("range");  // from|to, in the program's date-time text
    QTest::addColumn<QStringList>("entries");

    QTest::newRow("one part keeps its two comparisons")
        << ";D;;;" << QStringList() << "1000" << 2 << "2003-5-3|2003-5-20"
        << QStringList{"dialog.X.value1:(D >= 3 and D < 20) #1", "dialog.X.value:(D >= 3 and D < 20) #1"};
    // Comparing each part alone would ask for M >= 15 at every hour and lose 09:00. Nested, 9 > 8
    // settles the lower end and 9 < 17 the upper one, and minutes count only in hours 8 and 17.
    const QString workday = QStringLiteral("((H > 8 or (H = 8 and M >= 15)) and (H < 17 or (H = 17 and M <= 30)))");
    QTest::newRow("hours and minutes compared as one time: 09:00 stays in")
        << ";D;H;M;S" << QStringList() << "0110" << 0 << "8:15:00|17:30:00"
        << QStringList{"dialog.X.value1:" + workday + " #1", "dialog.X.value:" + workday + " #1"};
    QTest::newRow("day, hour and minute, both ends open")
        << ";D;H;M;" << QStringList() << "1110" << 3 << "2003-5-3 8:15:00|2003-5-20 17:30:00"
        << QStringList{"dialog.X.value1:((D > 3 or (D = 3 and (H > 8 or (H = 8 and M > 15)))) and "
                       "(D < 20 or (D = 20 and (H < 17 or (H = 17 and M < 30))))) #1",
                       "dialog.X.value:((D > 3 or (D = 3 and (H > 8 or (H = 8 and M > 15)))) and "
                       "(D < 20 or (D = 20 and (H < 17 or (H = 17 and M < 30))))) #1"};
    QTest::newRow("a hidden part is not compared")
        << ";D;H;M;S" << QStringList() << "0100" << 0 << "8:00:00|17:00:00"
        << QStringList{"dialog.X.value1:(H >= 8 and H <= 17) #1", "dialog.X.value:(H >= 8 and H <= 17) #1"};
    // The chain goes straight from hour to second, so the 15 minutes of 8:15:10 appear nowhere in
    // the condition. The upper end 9:00:00 still compares its zero second: S <= 0.
    QTest::newRow("a part without expression is skipped")
        << ";;H;;S" << QStringList() << "0111" << 1 << "8:15:10|9:00:00"
        << QStringList{"dialog.X.value1:((H > 8 or (H = 8 and S > 10)) and (H < 9 or (H = 9 and S <= 0))) #1",
                       "dialog.X.value:((H > 8 or (H = 8 and S > 10)) and (H < 9 or (H = 9 and S <= 0))) #1"};
    // The date-time expression takes over completely: the part expressions and the result
    // expression n are left out. The end has no time in its text but keeps type 11, because hours
    // are shown.
    QTest::newRow("date-time expression: typed ends, nothing else")
        << "T;D;H;M;S" << QStringList{"n|yyyy|0"} << "1110" << 1 << "2003-5-3 8:15:00|2003-5-20"
        << QStringList{"dialog.X.begin1:2003-5-3 8:15:00 #11", "dialog.X.end1:2003-5-20 #11",
                       "dialog.X.value1:(T > :dialog.X.begin1 and T <= :dialog.X.end1) #1",
                       "dialog.X.value:(T > :dialog.X.begin1 and T <= :dialog.X.end1) #1"};
    QTest::newRow("a time alone is a time parameter")
        << "T;;;;" << QStringList() << "0110" << 2 << "8:15:00|17:30:00"
        << QStringList{"dialog.X.begin1:8:15:00 #10", "dialog.X.end1:17:30:00 #10",
                       "dialog.X.value1:(T >= :dialog.X.begin1 and T < :dialog.X.end1) #1",
                       "dialog.X.value:(T >= :dialog.X.begin1 and T < :dialog.X.end1) #1"};
    // Each result expression gets its own pair of comparisons, with both ends written in its
    // format. The first is quoted and the second is not, following the last field of each.
    QTest::newRow("result expression formatted and quoted")
        << ";;;;" << QStringList{"n|yyyymmdd|1", "k|m|0"} << "1000" << 0 << "2003-5-3|2003-6-20"
        << QStringList{"dialog.X.value1:(n >= '20030503' and n <= '20030620' and k >= 5 and k <= 6) #1",
                       "dialog.X.value:(n >= '20030503' and n <= '20030620' and k >= 5 and k <= 6) #1"};
}

void TstTimeConditions::rangeItems()
{
    QFETCH(QString, expressions);
    QFETCH(QStringList, results);
    QFETCH(QString, parts);
    QFETCH(int, interval);
    QFETCH(QString, range);
    QFETCH(QStringList, entries);
    const TTimeConditionSettings settings = Settings(expressions, results, interval);
    TParamList list;
    const QStringList ends = range.split(QLatin1Char('|'));
    TTimeConditionBuilder(settings, Parts(parts), list, QStringLiteral("dialog.X"))
        .WriteRangeItems({{StrToDateTime(ends.at(0)), StrToDateTime(ends.at(1))}});
    QCOMPARE(Dump(list), entries);
}

void TstTimeConditions::invalidCombinationRaises()
{
    // A day the month does not have cannot be written in a result format.
    QVERIFY_THROWS_EXCEPTION(Exception, TTimeConditionBuilder::BuildFormattedValues(
                                            QStringLiteral("yyyy-mm-dd"), 2003, 4, {"30", "31"}, {"1"}, {"1"}, {"1"}, true));
    // The same call with a valid day shows the other side: day 30 exists in April, the hours 8 and
    // 23 are padded to two digits, and the last argument false leaves the values unquoted.
    QCOMPARE(TTimeConditionBuilder::BuildFormattedValues(QStringLiteral("hh:nn"), 2003, 4, {"30"}, {"8", "23"}, {"5"},
                                                         {"1"}, false),
             QStringLiteral("08:05,23:05"));
}

QTEST_GUILESS_MAIN(TstTimeConditions)
#include "tst_timeconditions.moc"
