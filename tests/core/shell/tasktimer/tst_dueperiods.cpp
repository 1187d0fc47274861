// The due test of scheduled tasks: when a task with a period and unit falls due
// after its first-run time and last run.
#include "core/shell/tasktimer/DuePeriods.h"
#include "core/shell/tasktimer/ScheduledTaskEntry.h"
#include "core/shell/tasktimer/TaskDocument.h"
#include "platform/base/Exception.h"
#include "platform/base/Gbk.h"

#include <QTest>

namespace {
// The text must fit the format completely, otherwise Qt returns an invalid date-time. The result
// is in local time.
QDateTime At(const char* text)
{
    return QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}
} // namespace

class TstDuePeriods : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void countDuePeriods_data();
    void countDuePeriods();
    void monthlyRunsDriftAsTheCalendarSays();
    void monthsBetweenDates_data();
    void monthsBetweenDates();
    void entryTextRoundTrip();
    void taskDocument_data();
    void taskDocument();
};

// The columns are period, unit, first run, last run, current time and expected count. A positive
// count means due, 0 means not yet due, and -1 marks a schedule that cannot fall due at all. A
// zero date-time as last run stands for a task that has not run.
void TstDuePeriods::countDuePeriods_data()
{
    QTest::addColumn<int>("period");
    QTest::addColumn<int>("unit");
    QTest::addColumn<QDateTime>("first");
    QTest::addColumn<QDateTime>("last");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<int>("expected");
    const QDateTime zero = ZeroDateTime();
    // The anchors of both 9 May and 10 May at 08:00 have passed, yet a task without a last run
    // counts 1, not 2.
    QTest::newRow("daily, never run, first run came") << 1 << 3 << At("2024-05-09 08:00:00") << zero << At("2024-05-10 10:00:00") << 1;
    QTest::newRow("daily, run at 10:00, same day") << 1 << 3 << At("2024-05-09 08:00:00") << At("2024-05-10 10:00:00") << At("2024-05-10 23:59:59") << 0;
    QTest::newRow("daily, just before next anchor") << 1 << 3 << At("2024-05-09 08:00:00") << At("2024-05-10 10:00:00") << At("2024-05-11 07:59:59") << 0;
    // Only 22 hours have passed since the run at 10:00, but the task is due again. Periods are
    // measured on the grid set by the first-run time, so a late run does not push the following
    // ones back.
    QTest::newRow("daily, at next anchor") << 1 << 3 << At("2024-05-09 08:00:00") << At("2024-05-10 10:00:00") << At("2024-05-11 08:00:00") << 1;
    QTest::newRow("first run tomorrow, never run") << 1 << 3 << At("2024-05-11 08:00:00") << zero << At("2024-05-10 23:00:00") << 0;
    // Ten minutes hold two periods of five, so the result is a count and not just a yes or no.
    QTest::newRow("two periods missed") << 5 << 1 << At("2024-05-10 08:00:00") << At("2024-05-10 08:00:00") << At("2024-05-10 08:10:00") << 2;
    QTest::newRow("weeks") << 1 << 4 << At("2024-05-01 08:00:00") << At("2024-05-01 08:00:00") << At("2024-05-08 08:00:00") << 1;
    // The last run lies after the current time. Taken literally it would block the task until
    // 2030; instead the 90 minutes since the first run are counted, which hold one full hour.
    QTest::newRow("stamp from the future counts from the first run") << 1 << 2 << At("2024-05-10 08:00:00") << At("2030-01-01 00:00:00") << At("2024-05-10 09:30:00") << 1;
    // From 1 March 2023 to 29 February 2024 is 365 days, so dividing days by 365 would wrongly
    // report a year. Years have to be counted by the calendar.
    QTest::newRow("years, a day short") << 1 << 6 << At("2023-03-01 08:00:00") << At("2023-03-01 08:00:00") << At("2024-02-29 08:00:00") << 0;
    QTest::newRow("years, twelve months") << 1 << 6 << At("2023-03-01 08:00:00") << At("2023-03-01 08:00:00") << At("2024-03-01 08:00:00") << 1;
    QTest::newRow("unit 9 never due") << 1 << 9 << At("2020-01-01 00:00:00") << zero << At("2024-01-01 00:00:00") << -1;
    QTest::newRow("unit -1 never due") << 1 << -1 << At("2020-01-01 00:00:00") << zero << At("2024-01-01 00:00:00") << -1;
    // A zero period must be rejected before any division by it. The result is -1 as for an unknown
    // unit, so callers testing for a count above 0 leave the task alone.
    QTest::newRow("period 0 never due, no division error") << 0 << 1 << At("2020-01-01 00:00:00") << At("2020-01-01 00:00:00") << At("2024-01-01 00:00:00") << -1;
}

void TstDuePeriods::countDuePeriods()
{
    QFETCH(int, period);
    QFETCH(int, unit);
    QFETCH(QDateTime, first);
    QFETCH(QDateTime, last);
    QFETCH(QDateTime, now);
    QFETCH(int, expected);
    QCOMPARE(CountDuePeriods(period, unit, first, last, now), expected);
}

void TstDuePeriods::monthlyRunsDriftAsTheCalendarSays()
{
    // Every run is made at the first minute it falls due.
    const QDateTime first = At("2023-01-31 08:00:00");
    // The days go 31, 28, 28, 30, 30, 30, 30, 31. This is neither "last day of the month", which
    // would give 31 March, nor a lasting shift to the 28th, which would miss 30 April. A change to
    // the month arithmetic has to keep this exact sequence.
    const QList<QDateTime> expected = {At("2023-01-31 08:00:00"), At("2023-02-28 08:00:00"), At("2023-03-28 08:00:00"),
                                       At("2023-04-30 08:00:00"), At("2023-05-30 08:00:00"), At("2023-06-30 08:00:00"),
                                       At("2023-07-30 08:00:00"), At("2023-08-31 08:00:00")};
    QDateTime last = ZeroDateTime();
    QList<QDateTime> runs;
    // The hourly steps start on a full hour, so they hit 08:00 exactly. Each run is fed back as
    // the last run, which lets the shortened February date influence the later ones.
    for (QDateTime now = At("2023-01-30 08:00:00"); now <= At("2023-09-01 00:00:00"); now = now.addSecs(3600)) {
        if (CountDuePeriods(1, 5, first, last, now) > 0) {
            runs << now;
            last = now;
        }
    }
    QCOMPARE(runs, expected);
}

void TstDuePeriods::monthsBetweenDates_data()
{
    QTest::addColumn<QDateTime>("later");
    QTest::addColumn<QDateTime>("earlier");
    QTest::addColumn<int>("months");
    QTest::newRow("less than a month") << At("2023-02-27 08:00:00") << At("2023-01-31 08:00:00") << 0;
    QTest::newRow("end of February") << At("2023-02-28 08:00:00") << At("2023-01-31 08:00:00") << 1;
    // 30 March is a day short of 31 March but already counts as two months, because the first
    // month ended on 28 February and the second therefore ends on 28 March.
    QTest::newRow("drift stays on the 28th") << At("2023-03-30 08:00:00") << At("2023-01-31 08:00:00") << 2;
    // A later date that lies before the earlier one gives 0, not a negative count.
    QTest::newRow("before") << At("2022-01-01 00:00:00") << At("2023-01-31 08:00:00") << 0;
    QTest::newRow("two years") << At("2025-01-31 08:00:00") << At("2023-01-31 08:00:00") << 24;
}

void TstDuePeriods::monthsBetweenDates()
{
    QFETCH(QDateTime, later);
    QFETCH(QDateTime, earlier);
    QFETCH(int, months);
    QCOMPARE(MonthsBetweenDates(later, earlier), months);
    // Integer division makes whole years out of the month count: 24 months give 2, and the rows
    // with 0, 1 or 2 months give 0.
    QCOMPARE(YearsBetweenDates(later, earlier), months / 12);
}

void TstDuePeriods::entryTextRoundTrip()
{
    TScheduledTaskEntry e;
    e.LastRun = ZeroDateTime();
    e.A1 = 45000;
    e.A2 = 3600123;
    e.Unit = QStringLiteral("3");
    e.Period = QStringLiteral("1");
    e.FirstRun = QStringLiteral("2024-05-09 08:00:00");
    e.FileName = QStringLiteral("DB\\盘\\日报.QRY");
    e.OutputFolder = QStringLiteral("DB\\盘\\输出");
    e.DatePattern = QStringLiteral("yyyymmdd");
    e.Params = QStringLiteral("a=1&??DVstate");
    const QString text = e.ToText();
    // Ten fields are set above and a carriage return stands between neighbours, which makes nine.
    // The count would be off if a field held a carriage return itself.
    QCOMPARE(text.count(QLatin1Char('\r')), 9);
    QVERIFY(text.startsWith(QStringLiteral("1899-12-30 00:00:00\r")));
    const TScheduledTaskEntry back = TScheduledTaskEntry::FromText(text);
    QVERIFY(IsZeroDateTime(back.LastRun));
    QCOMPARE(back.A1, e.A1);
    QCOMPARE(back.A2, e.A2);
    QCOMPARE(back.Params, e.Params);
    QCOMPARE(back.RunParams(), QStringLiteral("a=1"));
    e.Params = QStringLiteral("a=1");
    QCOMPARE(e.RunParams(), QString());  // without the marker no parameters go
}

void TstDuePeriods::taskDocument_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QString>("error");  // part of the message; empty: reads
    // The attributes shared by several rows. The trailing space lets each row append its own
    // attributes directly.
    const QByteArray good = "文件名=\"DB\\A\\q.QRY\" 输出目录=\"DB\\A\\out\" 首次执行时间=\"2024-05-09 08:00:00\" ";
    QTest::newRow("complete") << QByteArray("<TSK " + good + "周期=\"1\" 周期单位=\"3\" 参数=\"\"/>") << QString();
    // The bytes are converted to GBK to match the declaration; the other documents declare nothing
    // and are read as UTF-8. This row also leaves out the 参数 attribute, which must not be an
    // error.
    QTest::newRow("gbk declared") << (QByteArray("<?xml version=\"1.0\" encoding=\"GBK\"?>")
                                      + UnicodeToGbk(QStringLiteral("<TSK 文件名=\"DB\\A\\q.QRY\" 输出目录=\"o\" "
                                                                    "首次执行时间=\"2024-05-09 08:00:00\" 周期=\"2\" 周期单位=\"1\"/>")))
                                  << QString();
    QTest::newRow("not xml") << QByteArray("<TSK 文件名=") << QStringLiteral("不是有效的XML文档");
    QTest::newRow("missing period") << QByteArray("<TSK " + good + "周期单位=\"3\"/>") << QStringLiteral("缺少属性 [周期]");
    QTest::newRow("missing query document") << QByteArray("<TSK 输出目录=\"o\" 首次执行时间=\"2024-05-09\" 周期=\"1\" 周期单位=\"3\"/>") << QStringLiteral("缺少属性 [文件名]");
    QTest::newRow("period 0") << QByteArray("<TSK " + good + "周期=\"0\" 周期单位=\"3\"/>") << QStringLiteral("周期 [0] 无效");
    QTest::newRow("period text") << QByteArray("<TSK " + good + "周期=\"每天\" 周期单位=\"3\"/>") << QStringLiteral("周期 [每天] 无效");
    QTest::newRow("unit 9") << QByteArray("<TSK " + good + "周期=\"1\" 周期单位=\"9\"/>") << QStringLiteral("周期单位 [9] 无效");
    // The date must be in the fixed year-month-day form. A day/month text is refused with its
    // value quoted, since its meaning would depend on the locale.
    QTest::newRow("locale date") << QByteArray("<TSK 文件名=\"q\" 输出目录=\"o\" 首次执行时间=\"09/05/2024 8:00\" 周期=\"1\" 周期单位=\"3\"/>") << QStringLiteral("首次执行时间 [09/05/2024 8:00] 无效");
}

void TstDuePeriods::taskDocument()
{
    QFETCH(QByteArray, xml);
    QFETCH(QString, error);
    try {
        const TScheduledTaskEntry e = ReadTaskDocument(xml, QStringLiteral("日报.TSK"));
        // Reached only when the document was read without an exception, so a row that expects an
        // error fails here.
        QVERIFY2(error.isEmpty(), "a bad document was read");
        QCOMPARE(e.FileName, QStringLiteral("DB\\A\\q.QRY"));
        QCOMPARE(e.FirstRunValue(), At("2024-05-09 08:00:00"));
    } catch (const Exception& e) {
        // Needed before the next check: every string contains the empty string, so a good document
        // that failed to read would otherwise pass.
        QVERIFY2(!error.isEmpty(), qPrintable(e.Message()));
        QVERIFY2(e.Message().contains(error), qPrintable(e.Message()));
        // The message must also name the document passed in, so that a user with many tasks can
        // find the bad one.
        QVERIFY(e.Message().contains(QStringLiteral("[日报.TSK]")));
    }
}

QTEST_GUILESS_MAIN(TstDuePeriods)
#include "tst_dueperiods.moc"
