/*
 * Tests the two date pickers, first through their text functions and then through their dialogs.
 * Data tables check how a text such as "2005-6-1,3,10" is read and how clicks change it. The
 * dialog tests queue a step in TModalSteps before calling SelectMonthDays or EditDateTime; the
 * step works on the open dialog and returns OK or Cancel, and the checks follow once the call is
 * back. They share the global DialogSet, whose LastDate decides where the calendar opens when the
 * text gives no date, so a test that depends on it sets it first.
 */
#include "desktop/forms/pickers/DateSelector.h"
#include "desktop/forms/pickers/DateTimeSelector.h"
#include "desktop/forms/pickers/MonthCalendar.h"
#include "core/forms/pickers/MonthDaysText.h"
#include "desktop/shell/dialogset/DialogSet.h"
#include "support/ModalSteps.h"
#include "support/TestProgramFolder.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QTest>
#include <QTimeEdit>

// The multi-day picker (its text, its clicks on the calendar, the date it remembers)
// and the date-time picker's kinds.
class TstPickers : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void openingDate_data();
    void openingDate();
    void clickSequences_data();
    void clickSequences();
    void calendarClicksAndDrags_data();
    void calendarClicksAndDrags();
    void openingOnATextAndCancelling();
    void badTextIsReportedAndKept();
    void dateTimeKinds_data();
    void dateTimeKinds();
    void screenshots();

private:
    TTestProgramFolder Folder;
    // Owns the object that the global DialogSet points to between initTestCase and
    // cleanupTestCase.
    std::unique_ptr<TDialogSet> Set;
};

namespace {
// A fixed current date, so that texts with parts left out always read the same: "7" becomes
// 2005-6-7 and "12/25" becomes 2005-12-25, whatever day the test runs.
const QDate Today(2005, 6, 15);
}

void TstPickers::initTestCase()
{
    QVERIFY(Folder.IsValid());
    Set = std::make_unique<TDialogSet>();
    DialogSet = Set.get();
}

void TstPickers::cleanupTestCase()
{
    // The global is cleared before its object is destroyed, so it never points to freed memory.
    DialogSet = nullptr;
    Set.reset();
}

// The last two columns are independent: "2005-6-" gives no date and is still usable, while
// "2005-6-1,40" gives a date from its first day and is not usable. The two-digit years mark the
// turn of the century against Today: 15 is ten years ahead and stays 2015, 16 is eleven ahead and
// becomes 1916.
void TstPickers::openingDate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("date");  // invalid: the calendar stays where it is
    QTest::addColumn<bool>("usable");
    QTest::newRow("month days") << "2005-6-1,3,10" << QDate(2005, 6, 1) << true;
    QTest::newRow("month and day") << "12/25" << QDate(2005, 12, 25) << true;
    QTest::newRow("year and month") << "2005/7" << QDate(2005, 7, 1) << true;
    QTest::newRow("a day") << "7" << QDate(2005, 6, 7) << true;
    QTest::newRow("a year") << "45" << QDate(1945, 6, 1) << true;
    QTest::newRow("two-digit year, this century") << "15-1-1" << QDate(2015, 1, 1) << true;
    QTest::newRow("two-digit year, the last") << "16-1-1" << QDate(1916, 1, 1) << true;
    QTest::newRow("blanks") << " 2005 - 6 - 2" << QDate(2005, 6, 2) << true;
    QTest::newRow("no day") << "2005-6-" << QDate() << true;
    QTest::newRow("empty") << "" << QDate() << true;
    QTest::newRow("bad month") << "2005-13-1" << QDate() << false;
    QTest::newRow("bad day") << "2005-2-30" << QDate() << false;
    QTest::newRow("a bad day further on") << "2005-6-1,40" << QDate(2005, 6, 1) << false;
    QTest::newRow("words") << "abc" << QDate() << false;
    QTest::newRow("words with a dash") << "a-b" << QDate() << false;
}

void TstPickers::openingDate()
{
    QFETCH(QString, text);
    QFETCH(QDate, date);
    // A missing position turns into an invalid QDate, so the invalid date in the table stands for
    // "no position".
    QCOMPARE(MonthDaysPosition(text, Today).value_or(QDate()), date);
    QTEST(IsUsableDaysText(text, Today), "usable");
}

// A plain click or drag replaces the days, and Ctrl switches each day it covers. In the last drag
// row 3-6 gives 3,4,5,6; then 5-8 with Ctrl takes 5 and 6 away and adds 7 and 8, which leaves
// 3,4,7,8. Taking the last day away keeps the year and month, "2005-6-".
void TstPickers::clickSequences_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("clicks");  // days of June 2005 ("3" or "5-8"), "c" for Ctrl
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("a click, then Ctrl-clicks") << "" << "3 1c 10c 3c"
                                               << QStringList{"2005-6-3", "2005-6-1,3", "2005-6-1,3,10", "2005-6-1,10"};
    QTest::newRow("the only day taken away") << "2005-6-5" << "5c" << QStringList{"2005-6-"};
    QTest::newRow("days sort by number") << "" << "21c 2c 10c" << QStringList{"2005-6-21", "2005-6-2,21", "2005-6-2,10,21"};
    QTest::newRow("a plain click replaces") << "2005-6-1,2" << "9" << QStringList{"2005-6-9"};
    QTest::newRow("drags") << "" << "3-6 5-8c" << QStringList{"2005-6-3,4,5,6", "2005-6-3,4,7,8"};
    // Year and month of a text that is no month-days text never become days.
    QTest::newRow("not a month-days text") << "2005-6" << "8c" << QStringList{"2005-6-8"};
    QTest::newRow("another month's days") << "2005-5-1,3" << "5c" << QStringList{"2005-6-5"};
}

// Plays the clicks one after another, feeding each resulting text into the next call, and keeps
// every text on the way so that a wrong step shows up where it happens.
void TstPickers::clickSequences()
{
    QFETCH(QString, text);
    QFETCH(QString, clicks);
    QStringList texts;
    for (QString click : clicks.split(u' ')) {
        const bool ctrl = click.endsWith(u'c');
        // The "c" has to go before the number is read, since toInt gives 0 for "1c".
        if (ctrl)
            click.chop(1);
        const int first = click.section(u'-', 0, 0).toInt();
        // A click without a dash is a range of one day: "3" gives 3 to 3, "5-8" gives 5 to 8.
        const int last = click.contains(u'-') ? click.section(u'-', 1).toInt() : first;
        text = ClickMonthDays(text, QDate(2005, 6, first), first, last, ctrl);
        texts << text;
    }
    QTEST(texts, "texts");
}

// Presses come in pairs, pressed date and released date, so the list is twice as long as ctrl. The
// backward drag from 8 to 6 still gives ascending days, and the drag from 30 June to 2 July leaves
// the earlier "2005-6-3" in place.
void TstPickers::calendarClicksAndDrags_data()
{
    QTest::addColumn<QList<QDate>>("presses");   // each press is released on the next date
    QTest::addColumn<QList<bool>>("ctrl");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("click, Ctrl, Ctrl") << QList<QDate>{{2005, 6, 3}, {2005, 6, 3}, {2005, 6, 1}, {2005, 6, 1}, {2005, 6, 10}, {2005, 6, 10}}
                                       << QList<bool>{false, true, true} << "2005-6-1,3,10" << QStringList{};
    QTest::newRow("a drag") << QList<QDate>{{2005, 6, 8}, {2005, 6, 6}} << QList<bool>{false} << "2005-6-6,7,8" << QStringList{};
    QTest::newRow("a drag across months warns") << QList<QDate>{{2005, 6, 3}, {2005, 6, 3}, {2005, 6, 30}, {2005, 7, 2}}
                                                << QList<bool>{false, false} << "2005-6-3"
                                                << QStringList{"不能跨月选取日期,请分多次选取."};
    QTest::newRow("a day of the next month shows it") << QList<QDate>{{2005, 7, 1}, {2005, 7, 1}} << QList<bool>{false}
                                                      << "2005-7-1" << QStringList{};
}

// Clicks and drags on the calendar itself, as the mouse makes them.
void TstPickers::calendarClicksAndDrags()
{
    QFETCH(QList<QDate>, presses);
    QFETCH(QList<bool>, ctrl);
    // The text starts empty, so this date is what brings the calendar up on June 2005, the month
    // whose days the presses need.
    DialogSet->LastDate = QDateTime(QDate(2005, 6, 20), QTime(10, 0));
    QString text;
    TModalSteps steps;
    steps.Steps << [&](const TModalQuestion&) {
        TFmDateSelector* dialog = TopLevel<TFmDateSelector>();
        dialog->show();
        TMonthCalendar* calendar = dialog->MonthCalendar1;
        for (int i = 0; i < ctrl.size(); ++i) {
            const Qt::KeyboardModifiers keys = ctrl.at(i) ? Qt::ControlModifier : Qt::NoModifier;
            // DayRect is asked again for every event instead of being kept from the press, so the
            // release lands on the named date even if the calendar has turned to another month
            // meanwhile.
            QTest::mousePress(calendar, Qt::LeftButton, keys, calendar->DayRect(presses.at(2 * i)).center());
            QTest::mouseMove(calendar, calendar->DayRect(presses.at(2 * i + 1)).center());
            QTest::mouseRelease(calendar, Qt::LeftButton, keys, calendar->DayRect(presses.at(2 * i + 1)).center());
        }
        return TModalAnswer{true, 0, {}};
    };
    // The call counts as accepted in every row, also after the warning about months, because the
    // step answers OK.
    QVERIFY(SelectMonthDays(text));
    QTEST(text, "text");
    QTEST(steps.Messages, "messages");
}

// The remembered date is in another year than the text, so the checks can tell which of the two
// the calendar opened on: the text wins. The step then clicks 20 June and cancels, which must
// leave the text alone.
void TstPickers::openingOnATextAndCancelling()
{
    DialogSet->LastDate = QDateTime(QDate(2004, 1, 10), QTime(8, 0));
    QString text = QStringLiteral("2005-6-1,3,10");
    QDate shown, start;
    TModalSteps steps;
    steps.Steps << [&](const TModalQuestion&) {
        TFmDateSelector* dialog = TopLevel<TFmDateSelector>();
        dialog->show();
        shown = dialog->MonthCalendar1->ShownMonth();
        start = dialog->MonthCalendar1->StartDate();
        TMonthCalendar* calendar = dialog->MonthCalendar1;
        QTest::mouseClick(calendar, Qt::LeftButton, {}, calendar->DayRect(QDate(2005, 6, 20)).center());
        return TModalAnswer{false, 0, {}};
    };
    QVERIFY(!SelectMonthDays(text));
    QCOMPARE(shown, QDate(2005, 6, 1));
    QCOMPARE(start, QDate(2005, 6, 1));
    QCOMPARE(text, QStringLiteral("2005-6-1,3,10"));
    // Cancelled or not, the calendar's start date is remembered for the next time.
    QCOMPARE(DialogSet->LastDate, QDateTime(QDate(2005, 6, 20), QTime(0, 0)));
}

// A text with month 13 gives no date, so the calendar opens on the remembered 2004-1-10. OK
// without a click on the calendar hands the bad text back unchanged, after one message about it.
void TstPickers::badTextIsReportedAndKept()
{
    DialogSet->LastDate = QDateTime(QDate(2004, 1, 10), QTime(8, 0));
    QString text = QStringLiteral("2005-13-1");
    QString shownText;
    QDate start;
    TModalSteps steps;
    steps.Steps << [&](const TModalQuestion& q) {
        // The text and date are read from the values the question carries, so this step does not
        // need the dialog's widgets.
        shownText = q.Values.value(QStringLiteral("Text")).toString();
        start = q.Values.value(QStringLiteral("Date")).toDate();
        return TModalAnswer{true, 0, {}};
    };
    QVERIFY(SelectMonthDays(text));
    QCOMPARE(steps.Messages, QStringList{"日期 [2005-13-1] 无效,请在日历上重新选取."});
    QCOMPARE(shownText, QStringLiteral("2005-13-1"));
    QCOMPARE(start, QDate(2004, 1, 10));
    QCOMPARE(text, QStringLiteral("2005-13-1"));
}

// A kind without a date or time part gets a fixed one in the result: midnight for a date alone,
// 1899-12-30 for a time alone. Kind 3 is accepted and still leaves the value as given.
void TstPickers::dateTimeKinds_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("shown");      // the pickers shown, with what they show
    QTest::addColumn<QDateTime>("result");
    const QDateTime given(QDate(2005, 3, 15), QTime(14, 30));
    QTest::newRow("date") << 0 << true << "日期选择" << "2005-03-15" << QDateTime(QDate(2005, 3, 20), QTime(0, 0));
    QTest::newRow("time of day") << 1 << true << "时间选择" << "14:30:00" << QDateTime(QDate(1899, 12, 30), QTime(9, 5));
    QTest::newRow("date and time") << 2 << true << "日期时间选择" << "2005-03-15 14:30:00"
                                   << QDateTime(QDate(2005, 3, 20), QTime(9, 5));
    QTest::newRow("cancel") << 2 << false << "日期时间选择" << "2005-03-15 14:30:00" << given;
    QTest::newRow("no kind") << 3 << true << "选择" << "both" << given;
}

void TstPickers::dateTimeKinds()
{
    QFETCH(int, kind);
    QFETCH(bool, accept);
    QFETCH(QString, shown);
    QDateTime value(QDate(2005, 3, 15), QTime(14, 30));
    QString title, seen;
    TModalSteps steps;
    steps.Steps << [&](const TModalQuestion& q) {
        TFmDateTimeSelector* dialog = TopLevel<TFmDateTimeSelector>();
        title = q.Title;
        QStringList parts;
        // Asks isHidden and not isVisible, because isVisible is also false for a child whose
        // dialog is not on screen.
        if (!dialog->DatePicker->isHidden())
            parts << dialog->DatePicker->date().toString(QStringLiteral("yyyy-MM-dd"));
        if (!dialog->TimePicker->isHidden())
            parts << dialog->TimePicker->time().toString(QStringLiteral("HH:mm:ss"));
        seen = kind > 2 && parts.size() == 2 ? QStringLiteral("both") : parts.join(u' ');
        // Both pickers are changed whatever the kind, so the expected results also prove that the
        // part a kind does not use is dropped: kind 0 ends at 0:00, not at 9:05.
        dialog->DatePicker->setDate(QDate(2005, 3, 20));
        dialog->TimePicker->setTime(QTime(9, 5));
        return TModalAnswer{accept, 0, {}};
    };
    QCOMPARE(EditDateTime(value, kind), accept);
    QTEST(title, "title");
    QCOMPARE(seen, shown);
    QTEST(value, "result");
}

// Nothing is compared here; each dialog is shown and cancelled, and pictures are written only when
// QM_SCREENSHOT_DIR is set.
void TstPickers::screenshots()
{
    const QString out = qEnvironmentVariable("QM_SCREENSHOT_DIR");
    TModalSteps steps;
    const auto shoot = [&out](QWidget* dialog, const QString& name) {
        dialog->show();
        // Runs the event loop for a moment so that the dialog is laid out and painted before it is
        // grabbed.
        QTest::qWait(50);
        if (!out.isEmpty())
            dialog->grab().save(out + u'/' + name + QStringLiteral(".png"));
        return TModalAnswer{false, 0, {}};
    };
    steps.Steps << [&](const TModalQuestion&) { return shoot(TopLevel<TFmDateSelector>(), QStringLiteral("month-days")); };
    // The names must stand in the order of kinds 0, 1 and 2 used below, since steps and calls are
    // matched by order alone. Each name is captured by value, as the loop variable is gone when
    // the step runs.
    for (const char* name : {"date", "time", "date-time"})
        steps.Steps << [&, name](const TModalQuestion&) { return shoot(TopLevel<TFmDateTimeSelector>(), QString::fromLatin1(name)); };
    QString text = QStringLiteral("2005-6-1,3,10");
    SelectMonthDays(text);
    QDateTime value(QDate(2005, 3, 15), QTime(14, 30));
    for (int kind = 0; kind < 3; ++kind)
        EditDateTime(value, kind);
}

// Creates the QApplication the widgets need. The moc file is included below because the Q_OBJECT
// class is declared in this source file.
QTEST_MAIN(TstPickers)
#include "tst_pickers.moc"
