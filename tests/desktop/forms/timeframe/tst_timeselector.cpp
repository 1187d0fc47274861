/*
 * Checks the time selector frame from three sides: widget state read straight from its members,
 * the texts it saves or reports, and the rows SQLite returns for the conditions it yields. Small
 * helpers turn a compact "a|b|c" text into widget input and a list view back into such text, so
 * the data tables can state input and outcome as strings. Each data row starts with a new form
 * driver and dialog set, which the frames reach through the global DialogSet, so these must exist
 * before a frame is built. Messages the frame shows are collected by the driver and compared,
 * which also proves the cases where nothing may be shown.
 */
#include "support/FormTestKit.h"
#include "support/DbTestKit.h"
#include "support/QueryTestKit.h"
#include "core/common/db/StatementRunner.h"
#include "core/query/ParseQuery.h"
#include "desktop/common/ui/ListHelpers.h"
#include "desktop/common/ui/ListView.h"
#include "desktop/forms/definedform/DefinedForm.h"
#include "desktop/forms/definedform/DefinedFormRunner.h"
#include "desktop/forms/frames/InputFrames.h"
#include "desktop/common/ui/ListChoice.h"
#include "desktop/forms/timeframe/TimeSelector.h"
#include "desktop/forms/timeframe/TimeSelectorKind.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/base/DateTimeText.h"
#include "support/ShellTestMain.h"
#include "desktop/shell/dialogset/DialogSet.h"
#include "support/ModalSteps.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTimeEdit>

// The time selector frame: its pages as the configuration leaves them, items added
// and refused, the remembered state, the number choice, and a form whose query runs
// with the conditions and parameters the frame gives.
class TstTimeSelector : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // QtTest runs init and cleanup around each data row, not just each test function, so no
    // message or remembered date passes from one row to the next.
    void init();
    void cleanup();
    void hiddenPartsCompactThePages_data();
    void hiddenPartsCompactThePages();
    void removedPages();
    void statusRoundTrip_data();
    void statusRoundTrip();
    void badInputIsRefused_data();
    void badInputIsRefused();
    void checkAddsTheCurrentInputSilently();
    void periodsFillColumnsByPart();
    void deleteSelectsTheFirstRemainingRow();
    void chooseNumbers_data();
    void chooseNumbers();
    void dateButtonOpensTheMultiDayPicker();
    void formQueryReturnsTheRows_data();
    void formQueryReturnsTheRows();

private:
    std::unique_ptr<TFormDriver> Driver;
    // Owns the object the global DialogSet points to between init and cleanup.
    std::unique_ptr<TDialogSet> Set;
};

namespace {

// "1011": the date, hour, minute and second shown; pages as given.
void Configure(TFmTimeSelector& frame, const QString& parts, bool discrete = true, bool continuous = true)
{
    // parts needs at least four characters, since at() does no clamping. The page switches follow
    // the parts; a page switched off takes its widgets with it, and the frame's pointers to them
    // then read as null.
    frame.SetDateVisible(parts.at(0) == u'1');
    frame.SetHourVisible(parts.at(1) == u'1');
    frame.SetMinuteVisible(parts.at(2) == u'1');
    frame.SetSecondVisible(parts.at(3) == u'1');
    frame.SetContinuousAllowed(continuous);
    frame.SetDiscreteAllowed(discrete);
    // A fixed today makes shortened dates predictable: "15" becomes 2003-5-15 and "5/1" becomes
    // 2003-5-1.
    frame.Today = [] { return QDate(2003, 5, 20); };
}

QStringList Rows(const TListView* list)
{
    // Gives one string per row with its cells joined by '|'. Only columns present in the list
    // appear, so with date and minute shown a row reads "2003-12-5,31|0,30".
    QStringList rows;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QStringList cells;
        for (int c = 0; c < list->columnCount(); ++c)
            cells << list->topLevelItem(i)->text(c);
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

int SelectedRow(const TListView* list)
{
    const QList<QTreeWidgetItem*> selected = list->selectedItems();
    // Yields the row index only when exactly one row is selected. None gives -1 and two give -3,
    // so a wrong number of selected rows can't match an expected index.
    return selected.size() == 1 ? list->indexOfTopLevelItem(selected.first()) : -selected.size() - 1;
}

// Discrete input "date|hours|minutes|seconds".
void EnterDiscrete(TFmTimeSelector& frame, const QString& input)
{
    // value() gives an empty string for a missing piece, so "2003-5-1" alone also clears the hour,
    // minute and second edits. Edits of hidden parts are filled as well, which lets one input text
    // serve several part settings.
    const QStringList c = input.split(QLatin1Char('|'));
    frame.DateEdit->setText(c.value(0));
    frame.HourEdit->setText(c.value(1));
    frame.MinEdit->setText(c.value(2));
    frame.SecEdit->setText(c.value(3));
}

// Continuous input "from|to" in the program's date-time text.
void EnterRange(TFmTimeSelector& frame, const QString& input)
{
    // Needs a text that StrToDateTime reads on both sides of the '|'.
    const QDateTime from = StrToDateTime(input.section(QLatin1Char('|'), 0, 0));
    const QDateTime to = StrToDateTime(input.section(QLatin1Char('|'), 1, 1));
    // A time alone leaves the dates as they are.
    if (from.date() != ZeroDate())
        frame.FromDatePicker->setDate(from.date());
    if (to.date() != ZeroDate())
        frame.ToDatePicker->setDate(to.date());
    // The times are set in every case, unlike the dates, so nothing is left over from an earlier
    // range.
    frame.FromTimePicker->setTime(from.time());
    frame.ToTimePicker->setTime(to.time());
}

// Answers the list choice with a script: the numbers offered and chosen are recorded,
// the given numbers are added to the choice.
class TNumberChoice : public TListChoiceDialog {
public:
    // Filled in the order the dialog receives the items, so the test also checks their sorting and
    // not just their presence.
    QStringList Offered;     // "text:number"
    QStringList ChosenBefore;
    QStringList Add;
    // Stands in for the dialog. The choice is recorded before Add is appended, so ChosenBefore
    // holds just what the frame read from its edit. The additions go to the end unsorted; any
    // order in the resulting text is the frame's work.
    bool ChooseListItems(TStringItems& available, TStringItems& chosen, const QString&, bool) override
    {
        for (const TStringItem& item : available)
            Offered << item.Text + QLatin1Char(':') + QString::number(item.Object);
        for (const TStringItem& item : chosen)
            ChosenBefore << item.Text;
        for (const QString& text : Add)
            chosen.append({text, text.toInt()});
        // Reports the choice as accepted, so the frame takes over the changed list.
        return true;
    }
};

} // namespace

void TstTimeSelector::init()
{
    Driver = std::make_unique<TFormDriver>();
    Set = std::make_unique<TDialogSet>();
    // The pickers start from this moment: tests that enter no range expect 2003-5-20 and 14:35:27,
    // with the fields of hidden parts set to 0.
    Set->LastDate = QDateTime(QDate(2003, 5, 20), QTime(14, 35, 27));
    // A plain pointer without ownership; Set keeps the object alive.
    DialogSet = Set.get();
}

void TstTimeSelector::cleanup()
{
    // Cleared before the object is freed, so the global never points to a destroyed dialog set.
    DialogSet = nullptr;
    Set.reset();
    Driver.reset();
}

void TstTimeSelector::hiddenPartsCompactThePages_data()
{
    QTest::addColumn<QString>("parts");
    QTest::addColumn<QStringList>("discreteRows");  // label: top of each shown row
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QStringList>("continuousRows");
    QTest::addColumn<QString>("time");  // the pickers' time, after hiding
    // Rows lie 21 pixels apart, starting at 1. On the continuous page a label shares the line of
    // its first picker, so with date and time shown the second label comes at 43, after two picker
    // lines.
    QTest::newRow("all shown") << "1111" << QStringList{"日期:1", "小时:22", "分钟:43", "秒:64"}
                               << QStringList{"日期", "小时", "分钟", "秒"}
                               << QStringList{"从:1", "FromDatePicker:1", "FromTimePicker:22", "至:43",
                                              "ToDatePicker:43", "ToTimePicker:64"}
                               << "14:35:27";
    // The remaining rows move up: the hour goes from 22 to 1. With only the time picker left, each
    // side takes one line and the second label stands at 22.
    QTest::newRow("date hidden") << "0111" << QStringList{"小时:1", "分钟:22", "秒:43"}
                                 << QStringList{"小时", "分钟", "秒"}
                                 << QStringList{"从:1", "FromTimePicker:1", "至:22", "ToTimePicker:22"} << "14:35:27";
    QTest::newRow("time hidden, in any order") << "1000" << QStringList{"日期:1"} << QStringList{"日期"}
                                               << QStringList{"从:1", "FromDatePicker:1", "至:22", "ToDatePicker:22"}
                                               << "0:00:00";
    // One hidden time part doesn't hide the time picker, so the positions match the full layout.
    // Only the minute is zeroed, turning 14:35:27 into 14:00:27.
    QTest::newRow("minute hidden: its field is 0") << "1101" << QStringList{"日期:1", "小时:22", "秒:43"}
                                                   << QStringList{"日期", "小时", "秒"}
                                                   << QStringList{"从:1", "FromDatePicker:1", "FromTimePicker:22",
                                                                  "至:43", "ToDatePicker:43", "ToTimePicker:64"}
                                                   << "14:00:27";
    QTest::newRow("nothing shown") << "0000" << QStringList() << QStringList() << QStringList() << "0:00:00";
}

void TstTimeSelector::hiddenPartsCompactThePages()
{
    QFETCH(QString, parts);
    QFETCH(QStringList, discreteRows);
    QFETCH(QStringList, columns);
    QFETCH(QStringList, continuousRows);
    QFETCH(QString, time);
    TFmTimeSelector frame;
    // Hidden from the end backwards: the order must not matter.
    frame.SetSecondVisible(parts.at(3) == u'1');
    frame.SetMinuteVisible(parts.at(2) == u'1');
    frame.SetHourVisible(parts.at(1) == u'1');
    frame.SetDateVisible(parts.at(0) == u'1');
    frame.resize(300, 260);
    // isVisible() is false for children of a window that isn't shown, so without this both lists
    // of shown rows would stay empty.
    frame.show();
    QCOMPARE(frame.GetPartFlags(), parts);

    QStringList shown;
    // The value for a page without rows: the list is then expected at 1 + 2 = 3.
    int listTop = 1;
    for (QLabel* label : {frame.DateLabel.data(), frame.HourLabel.data(), frame.MinLabel.data(), frame.SecLabel.data()}) {
        if (label->isVisible()) {
            shown << StripAccelerator(label->text()) + QLatin1Char(':') + QString::number(label->y());
            // The list starts 2 pixels below the last shown row. With all four parts the last
            // label is at 64, so the list is expected at 64 + 21 + 2 = 87.
            listTop = label->y() + 21;
        }
    }
    QCOMPARE(shown, discreteRows);
    QCOMPARE(frame.ListView1->y(), listTop + 2);
    QStringList headers;
    for (int c = 0; c < frame.ListView1->columnCount(); ++c)
        headers << frame.ListView1->headerItem()->text(c);
    QCOMPARE(headers, columns);

    // Widgets on a tab that isn't current count as invisible, so the page must be switched before
    // its pickers are looked at.
    frame.PageControl1->setCurrentWidget(frame.TabSheet2);
    shown.clear();
    listTop = 1;
    for (QWidget* w : std::initializer_list<QWidget*>{frame.FromLabel, frame.FromDatePicker, frame.FromTimePicker,
                                                     frame.ToLabel, frame.ToDatePicker, frame.ToTimePicker}) {
        if (!w->isVisible())
            continue;
        const auto* label = qobject_cast<QLabel*>(w);
        // Pickers have no caption, so they are named by their object name. The label text loses
        // its accelerator mark to match the table.
        shown << (label ? StripAccelerator(label->text()) : w->objectName()) + QLatin1Char(':') + QString::number(w->y());
        // The maximum is taken because a label and a picker can share a line, so the widget
        // visited last need not be the only one at the bottom.
        listTop = qMax(listTop, w->y() + 21);
    }
    QCOMPARE(shown, continuousRows);
    QCOMPARE(frame.ListView2->y(), listTop + 2);
    // Read even where the picker is hidden, since its time still ends up in the saved status.
    QCOMPARE(TimeToStr(frame.FromTimePicker->time()), time);
    QCOMPARE(TimeToStr(frame.ToTimePicker->time()), time);
}

void TstTimeSelector::removedPages()
{
    TFmTimeSelector none;
    Configure(none, QStringLiteral("1111"), false, false);
    QVERIFY(!none.AddBtn->isEnabled());
    QVERIFY(!none.DeleteBtn->isEnabled());
    // Widgets go away with their page, so code using these pointers has to allow for null.
    QVERIFY(!none.ListView1 && !none.DateEdit && !none.FromDatePicker);
    QCOMPARE(none.GetCheckValidString(), QString());
    // The status starts with the page index, here -1 for no page, and six flags: four for the
    // parts, then the discrete and the continuous page. A tab separates the two pages' data. The
    // part flags are 0 despite "1111", as no page is left to answer for them.
    QCOMPARE(none.GetStatus(), QStringLiteral("-1|000000\t"));
    TParamList results;
    none.SetResultString(results, QStringLiteral("dialog.t"));
    QVERIFY(results.isEmpty());

    // The continuous page alone is page 0; its parts answer through its pickers.
    TFmTimeSelector continuous;
    Configure(continuous, QStringLiteral("0100"), false, true);
    // With the discrete page gone, a visible time picker answers for hour, minute and second
    // together, so parts "0100" give flags 0111, followed by 01 for the pages. The minute and
    // second stay zeroed: 14:35:27 is saved as 14:00:00.
    QCOMPARE(continuous.GetStatus(), QStringLiteral("0|011101\t2003-5-20|14:00:00|2003-5-20|14:00:00|"));
    // This status names page 1, which doesn't exist here. The frame stays on page 0 and still
    // takes the picker values, because the six flags agree.
    continuous.SetStatus(QStringLiteral("1|011101\t2003-5-21|8:00:00|2003-5-21|9:00:00|"));
    QCOMPARE(continuous.PageControl1->currentIndex(), 0);
    QCOMPARE(DateToStr(continuous.FromDatePicker->date()), QStringLiteral("2003-5-21"));
}

void TstTimeSelector::statusRoundTrip_data()
{
    QTest::addColumn<QString>("parts");
    QTest::addColumn<int>("page");
    QTest::addColumn<QStringList>("discrete");  // inputs, each added
    QTest::addColumn<QStringList>("ranges");
    QTest::addColumn<QString>("status");
    // Each page saves its current input first and its list after it, with '\r' between cells and
    // '\n' between rows. The edits keep the last added input, so 2003-6-3|9|15|59 appears both as
    // input and as the second row. The discrete data follows the flags without a separator.
    QTest::newRow("all parts, discrete active")
        << "1111" << 0 << QStringList{"2003-5-1,2|8|0,30|0", "2003-6-3|9|15|59"} << QStringList{"2003-5-1 8:00:00|2003-5-2 9:30:00"}
        << "0|111111" "2003-6-3|9|15|59|2003-5-1,2\r8\r0,30\r0\n2003-6-3\r9\r15\r59"
           "\t2003-5-1|8:00:00|2003-5-2|9:30:00|2003-5-1 8:00:00\r2003-5-2 9:30:00";
    // The saved input keeps a field for each hidden edit, here an empty date and second, while the
    // list rows hold only shown columns: "8,9\r0". The times leave the dates at 2003-5-20.
    QTest::newRow("date hidden, continuous active")
        << "0110" << 1 << QStringList{"|8,9|0|"} << QStringList{"8:15:00|17:30:00", "20:00:00|21:00:00"}
        << "1|011011" "|8,9|0||8,9\r0"
           "\t2003-5-20|20:00:00|2003-5-20|21:00:00|8:15:00\r17:30:00\n20:00:00\r21:00:00";
    QTest::newRow("date alone, nothing added") << "1000" << 0 << QStringList() << QStringList()
                                               << "0|100011||||\t2003-5-20|0:00:00|2003-5-20|0:00:00|";
}

void TstTimeSelector::statusRoundTrip()
{
    QFETCH(QString, parts);
    QFETCH(int, page);
    QFETCH(QStringList, discrete);
    QFETCH(QStringList, ranges);
    QFETCH(QString, status);
    TFmTimeSelector first;
    Configure(first, parts);
    for (const QString& input : discrete) {
        EnterDiscrete(first, input);
        first.AddBtnClick();
    }
    // AddBtnClick works on the current page, so the ranges need the continuous page to be active
    // before they are entered and added.
    first.PageControl1->setCurrentIndex(1);
    for (const QString& input : ranges) {
        EnterRange(first, input);
        first.AddBtnClick();
    }
    // An empty message list proves that no input was refused, so the status compared next really
    // contains them all.
    QCOMPARE(Driver->Messages, QStringList());
    first.PageControl1->setCurrentIndex(page);
    QCOMPARE(first.GetStatus(), status);

    TFmTimeSelector second;
    Configure(second, parts);
    second.SetStatus(status);
    // Saving right after restoring must give the same text. The rows and results are compared
    // separately, so that a state which is saved correctly but shown or used differently is
    // noticed too.
    QCOMPARE(second.GetStatus(), status);
    QCOMPARE(Rows(second.ListView1), Rows(first.ListView1));
    QCOMPARE(Rows(second.ListView2), Rows(first.ListView2));
    TParamList a, b;
    first.SetResultString(a, QStringLiteral("dialog.t"));
    second.SetResultString(b, QStringLiteral("dialog.t"));
    QCOMPARE(DumpResults(b), DumpResults(a));

    // A form whose parts changed since brings back the page alone.
    TFmTimeSelector changed;
    // Picks parts that surely differ from the saved ones: "1111" becomes "1110", and others become
    // "1111".
    Configure(changed, QStringLiteral("1111") == parts ? QStringLiteral("1110") : QStringLiteral("1111"));
    // Starts on the other page, so reaching the expected one can only come from the restored
    // status.
    changed.PageControl1->setCurrentIndex(1 - page);
    changed.SetStatus(status);
    QCOMPARE(changed.PageControl1->currentIndex(), page);
    QCOMPARE(changed.ListView1->topLevelItemCount() + changed.ListView2->topLevelItemCount(), 0);
}

void TstTimeSelector::badInputIsRefused_data()
{
    QTest::addColumn<QString>("parts");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("dayExpression");  // without a date-time expression
    QTest::addColumn<QString>("existing");       // added first
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("selected");  // the edit's selected text, or "row N"
    QTest::newRow("unreadable day text") << "1100" << 0 << "" << "" << "a-b|8||" << "日期 [a-b] 无效." << "a-b";
    // Days are checked one by one against the month: the 28th passes, and only 29 is named in the
    // message and selected.
    QTest::newRow("a day February lacks") << "1100" << 0 << "" << "" << "2003-2-28,29|8||" << "日期 [29] 无效." << "29";
    // A date without a day is completed with day 1 before it is checked, so the message and the
    // selected text show 2003-13-1 and not the typed 2003-13.
    QTest::newRow("month 13") << "1000" << 0 << "" << "" << "2003-13||" << "日期 [2003-13-1] 无效." << "2003-13-1";
    QTest::newRow("hour 24") << "1100" << 0 << "" << "" << "15|8,24||" << "小时 [24] 无效." << "24";
    // A shown part may not be left empty; the hour and minute are empty as well but hidden, so
    // only the second is reported.
    QTest::newRow("second missing") << "1001" << 0 << "" << "" << "15|||" << "属性 [秒] 不能为空." << "";
    QTest::newRow("the same item twice") << "1100" << 0 << "" << "2003-5-1|8||" << "2003-5-1|8||"
                                         << "名称 [时段(&T)] 不能重复." << "row 1";
    // Repeats are found after the date has been completed: with today in 2003, "5/1" becomes
    // 2003-5-1 and equals the row already there.
    QTest::newRow("typed differently, the same item") << "1100" << 0 << "" << "2003-5-1|8||" << "5/1|8||"
                                                      << "名称 [时段(&T)] 不能重复." << "row 1";
    QTest::newRow("backwards date and time") << "1100" << 1 << "" << "" << "2003-5-3 9:00:00|2003-5-3 8:00:00"
                                             << "起始日期时间不能大于结束日期时间." << "";
    QTest::newRow("backwards dates") << "1000" << 1 << "" << "" << "2003-5-3|2003-5-2" << "起始日期不能大于结束日期."
                                     << "";
    QTest::newRow("backwards times") << "0110" << 1 << "" << "" << "9:00:00|8:00:00" << "起始时间不能大于结束时间."
                                     << "";
    // Without a date-time expression the day is compared as a number, so 25 to 3 is backwards
    // although January 25 comes before February 3.
    QTest::newRow("day numbers backwards over a month end")
        << "1000" << 1 << "D" << "" << "2003-1-25|2003-2-3"
        << "起始的日不能大于结束的日 ([2003-1-25] 至 [2003-2-3])." << "";
    // Hours run from 17 to 8, but day 3 is before day 4, so the range is in order and gets added.
    QTest::newRow("overnight hours compared without a date-time")
        << "1110" << 1 << "D" << "" << "2003-5-3 17:00:00|2003-5-4 8:00:00"
        << "" << "";
    QTest::newRow("the same range twice") << "1100" << 1 << "" << "2003-5-3 8:00:00|2003-5-3 9:00:00"
                                          << "2003-5-3 8:00:00|2003-5-3 9:00:00" << "名称 [时段(&T)] 不能重复."
                                          << "row 1";
}

void TstTimeSelector::badInputIsRefused()
{
    QFETCH(QString, parts);
    QFETCH(int, page);
    QFETCH(QString, dayExpression);
    QFETCH(QString, existing);
    QFETCH(QString, input);
    QFETCH(QString, message);
    QFETCH(QString, selected);
    TFmTimeSelector frame;
    Configure(frame, parts);
    frame.SetCaptionMethod(QStringLiteral("时段(&T)"));
    frame.Settings.DayExpression = dayExpression;
    frame.Settings.HourExpression = QStringLiteral("H");
    // A row gives either a day expression or, through this line, a date-time expression. That
    // decides whether ranges are compared as whole moments or part by part.
    if (dayExpression.isEmpty())
        frame.Settings.DateTimeExpression = QStringLiteral("T");
    frame.PageControl1->setCurrentIndex(page);
    const auto enter = [&](const QString& text) { page == 0 ? EnterDiscrete(frame, text) : EnterRange(frame, text); };
    TListView* list = page == 0 ? frame.ListView1 : frame.ListView2;
    if (!existing.isEmpty()) {
        // A different item goes in first, so the repeated one sits in row 1. Selecting row 1 then
        // shows that the matching row was found, not merely the first.
        enter(page == 0 ? QStringLiteral("2003-4-1|1|1|1") : QStringLiteral("2003-4-1 1:00:00|2003-4-1 2:00:00"));
        frame.AddBtnClick();
        enter(existing);
        frame.AddBtnClick();
    }
    const QStringList before = Rows(list);
    enter(input);
    frame.AddBtnClick();
    if (message.isEmpty()) {
        // Hours over midnight are fine while the day decides first.
        QCOMPARE(Driver->Messages, QStringList());
        QCOMPARE(list->topLevelItemCount(), before.size() + 1);
        return;
    }
    // Compares the whole list, so a second box for the same input would fail as well.
    QCOMPARE(Driver->Messages, QStringList{QStringLiteral("警告: ") + message});
    QCOMPARE(Rows(list), before);
    if (selected.startsWith(QLatin1String("row "))) {
        QCOMPARE(SelectedRow(list), selected.mid(4).toInt());
        return;
    }
    if (page == 0) {
        // The bad piece is selected in the edit it came from. The date edit is looked at first;
        // for "8,24" it has no selection and the hour edit must have just "24" selected.
        const QLineEdit* edit = frame.DateEdit->hasSelectedText() ? frame.DateEdit : frame.HourEdit;
        QCOMPARE(edit->selectedText(), selected);
    }

    // The silent check refuses the same input without a box.
    Driver->Messages.clear();
    // With rows in the list the check would not look at the input at all, so the list is emptied
    // to force it to try the refused text again.
    list->clear();
    // Input that can't be added counts as no value. The name appears here without its accelerator,
    // while the message about repeated items shows the caption as set.
    QCOMPARE(frame.GetCheckValidString(), QStringLiteral("属性 [时段] 不能为空."));
    QCOMPARE(Driver->Messages, QStringList());
}

void TstTimeSelector::checkAddsTheCurrentInputSilently()
{
    TFmTimeSelector frame;
    Configure(frame, QStringLiteral("1100"));
    EnterDiscrete(frame, QStringLiteral("15|8,9||"));
    // An empty result means valid. The check isn't a pure query: with an empty list it adds the
    // current input, which the next line finds as a row.
    QCOMPARE(frame.GetCheckValidString(), QString());
    QCOMPARE(Rows(frame.ListView1), QStringList{"2003-5-15|8,9"});
    QCOMPARE(frame.GetFocusControl(), static_cast<QWidget*>(frame.ListView1.data()));
    // With items there the input is no longer looked at.
    EnterDiscrete(frame, QStringLiteral("x|99||"));
    QCOMPARE(frame.GetCheckValidString(), QString());
    QCOMPARE(frame.ListView1->topLevelItemCount(), 1);
    QCOMPARE(Driver->Messages, QStringList());

    TFmTimeSelector nameless;
    Configure(nameless, QStringLiteral("1000"));
    nameless.SetCaptionMethod(QString());
    nameless.DateEdit->clear();
    // Without a caption the message falls back on a general name for the property.
    QCOMPARE(nameless.GetCheckValidString(), QStringLiteral("属性 [日期时间] 不能为空."));
    QCOMPARE(Driver->Messages, QStringList());
}

void TstTimeSelector::periodsFillColumnsByPart()
{
    TFmTimeSelector frame;
    Configure(frame, QStringLiteral("1010"));
    // Called directly because no menu is really opened; this handler decides which periods are
    // offered. Date and minute offer no day period, while date and hour do, as the second frame
    // shows.
    frame.PopupMenu1Popup();
    QVERIFY(!frame.DayMenu->isVisible());
    QVERIFY(frame.YearMenu->isVisible());
    EnterDiscrete(frame, QStringLiteral("2003-12-5,31||0,30|"));
    frame.YearMenu->trigger();
    // The year gives one row per month, twelve from December 2003 on. Days a month lacks are left
    // out of its row: February 2004 keeps the 5th and drops the 31st.
    QCOMPARE(Rows(frame.ListView1), QStringList({"2003-12-5,31|0,30", "2004-1-5,31|0,30", "2004-2-5|0,30",
                                                 "2004-3-5,31|0,30", "2004-4-5|0,30", "2004-5-5,31|0,30",
                                                 "2004-6-5|0,30", "2004-7-5,31|0,30", "2004-8-5,31|0,30",
                                                 "2004-9-5|0,30", "2004-10-5,31|0,30", "2004-11-5|0,30"}));
    // Periods do not test for repeats; the single item does.
    frame.WeekMenu->trigger();
    // The week adds seven single days to the twelve rows, 12 + 7 = 19. It starts at the first day
    // in the edit, 2003-12-5, so the last row, index 18, is 2003-12-11.
    QCOMPARE(frame.ListView1->topLevelItemCount(), 19);
    QCOMPARE(frame.ListView1->topLevelItem(18)->text(0), QStringLiteral("2003-12-11"));
    QCOMPARE(Driver->Messages, QStringList());

    TFmTimeSelector ranges;
    Configure(ranges, QStringLiteral("1100"));
    ranges.PopupMenu1Popup();
    QVERIFY(ranges.DayMenu->isVisible());
    ranges.PageControl1->setCurrentIndex(1);
    EnterRange(ranges, QStringLiteral("2003-5-31 20:00:00|2003-5-31 22:00:00"));
    ranges.MonthMenu->trigger();
    // One range for each day, with the same hours: from 2003-5-31, 30 days end at 2003-6-29, the
    // day before the 30th.
    QCOMPARE(ranges.ListView2->topLevelItemCount(), 30);
    QCOMPARE(Rows(ranges.ListView2).last(), QStringLiteral("2003-6-29 20:00:00|2003-6-29 22:00:00"));
}

void TstTimeSelector::deleteSelectsTheFirstRemainingRow()
{
    TFmTimeSelector frame;
    Configure(frame, QStringLiteral("1000"));
    for (const char* day : {"2003-5-1", "2003-5-2", "2003-5-3"}) {
        EnterDiscrete(frame, QString::fromUtf8(day));
        frame.AddBtnClick();
    }
    // Two separate rows are selected, so the deletion has to cope with indexes that move while
    // rows are removed.
    frame.ListView1->topLevelItem(0)->setSelected(true);
    frame.ListView1->topLevelItem(2)->setSelected(true);
    frame.DeleteBtnClick();
    QCOMPARE(Rows(frame.ListView1), QStringList{"2003-5-2"});
    // What was row 1 is now row 0 and selected, so a further deletion has a target.
    QCOMPARE(SelectedRow(frame.ListView1), 0);
    frame.R1->trigger();
    QCOMPARE(frame.ListView1->topLevelItemCount(), 0);
    QCOMPARE(frame.ListView1->selectedItems().size(), 0);
}

void TstTimeSelector::chooseNumbers_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("minutePeriod");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QStringList>("add");
    QTest::addColumn<QString>("offered");
    QTest::addColumn<QString>("after");
    // The period of 15 offers 0, 15, 30 and 45. The typed 7 is no such step but stays chosen, and
    // 30 is added after it.
    QTest::newRow("minutes in steps of 15 keep a typed 7")
        << "MinBtn" << 15 << "7" << QStringList{"30"} << "0:0,15:15,30:30,45:45" << "7,30";
    // A number already chosen isn't offered again, so 12 is missing between 11 and 13. The result
    // is ordered by value; ordered as text, 12 would come before 3.
    QTest::newRow("hours put in order") << "HourBtn" << 1 << "12" << QStringList{"9", "3"}
                                        << "0:0,1:1,2:2,3:3,4:4,5:5,6:6,7:7,8:8,9:9,10:10,11:11,13:13,14:14,15:15,"
                                           "16:16,17:17,18:18,19:19,20:20,21:21,22:22,23:23"
                                        << "3,9,12";
    // The word sorts as 0 but keeps its text. It ties with the added 0 and stays ahead of it, as
    // it was there first, which gives "x,0,5".
    QTest::newRow("a word counts as 0") << "SecBtn" << 1 << "x,5" << QStringList{"0"} << "" << "x,0,5";
}

void TstTimeSelector::chooseNumbers()
{
    QFETCH(QString, button);
    QFETCH(int, minutePeriod);
    QFETCH(QString, before);
    QFETCH(QStringList, add);
    QFETCH(QString, offered);
    QFETCH(QString, after);
    TNumberChoice choice;
    choice.Add = add;
    SetListChoiceDialog(&choice);
    // QCOMPARE returns from the function on failure, so the reset hangs on a guard. It is declared
    // after choice and therefore runs before choice is destroyed, leaving no pointer to a dead
    // object.
    const auto uninstall = qScopeGuard([] { SetListChoiceDialog(nullptr); });
    TFmTimeSelector frame;
    Configure(frame, QStringLiteral("1111"));
    frame.Settings.MinutePeriod = minutePeriod;
    QLineEdit* edit = button == u"MinBtn" ? frame.MinEdit : button == u"HourBtn" ? frame.HourEdit : frame.SecEdit;
    edit->setText(before);
    // Clicks the real button, found by its object name, so the connection between button and
    // handler is covered too.
    frame.findChild<QPushButton*>(button)->click();
    QCOMPARE(choice.ChosenBefore, before.split(QLatin1Char(',')));
    // A row that leaves the expected offer empty isn't checked for it.
    if (!offered.isEmpty())
        QCOMPARE(choice.Offered.join(QLatin1Char(',')), offered);
    QCOMPARE(edit->text(), after);
}

void TstTimeSelector::dateButtonOpensTheMultiDayPicker()
{
    TFmTimeSelector frame;
    Configure(frame, QStringLiteral("1000"));
    frame.DateEdit->setText(QStringLiteral("2003-5-1,2"));
    TModalSteps steps;
    QString shown;
    // The first picker is accepted: the text it was opened with is kept in shown, and its answer
    // must replace the edit's text.
    steps.Steps << [&](const TModalQuestion& q) {
        shown = q.Values.value(QStringLiteral("Text")).toString();
        return TModalAnswer{true, 0, {{QStringLiteral("Text"), QStringLiteral("2003-6-1,3")}}};
    };
    // The second is cancelled although it carries a new text; 2003-7-9 must not reach the edit.
    steps.Steps << [](const TModalQuestion&) {
        return TModalAnswer{false, 0, {{QStringLiteral("Text"), QStringLiteral("2003-7-9")}}};
    };
    frame.DateBtn->click();
    QCOMPARE(shown, QStringLiteral("2003-5-1,2"));
    QCOMPARE(frame.DateEdit->text(), QStringLiteral("2003-6-1,3"));
    frame.DateBtn->click();
    QCOMPARE(frame.DateEdit->text(), QStringLiteral("2003-6-1,3"));
    QCOMPARE(steps.Asked.size(), 2);
    QCOMPARE(steps.Messages, QStringList());
}

void TstTimeSelector::formQueryReturnsTheRows_data()
{
    QTest::addColumn<QString>("attributes");
    QTest::addColumn<int>("page");
    QTest::addColumn<QStringList>("inputs");
    QTest::addColumn<QString>("ids");
    // strftime gives text such as '08'; the cast makes it the number 8, so that it compares with
    // the plain numbers the frame writes.
    const QString day = QStringLiteral("cast(strftime('%d', T) as integer)");
    const QString hour = QStringLiteral("cast(strftime('%H', T) as integer)");
    const QString minute = QStringLiteral("cast(strftime('%M', T) as integer)");
    // Events 1, 2 and 4 match both a listed day and a listed hour. Event 3 is on day 2 but at 17,
    // and event 5 is on a day 1 but at hour 0.
    QTest::newRow("days and hours of May, the 31st to its end")
        << QString::fromUtf8(R"(日期="1" 小时="1" 分钟="0" 秒钟="0" 日期时间表达式="T" 天表达式="%1" 小时表达式="%2"
 分钟表达式="" 秒钟表达式="" 连续时间区间="0")")
               .arg(day, hour)
        << 0 << QStringList{"2003-5-1,2,31|8,9,12"} << "1,2,4";
    // Applies to each day alike. Event 8 at 08:15 is on the start and counts, while 08:00, 08:10
    // and 17:45 fall outside.
    QTest::newRow("working hours without a date-time expression")
        << QString::fromUtf8(R"(日期="0" 小时="1" 分钟="1" 秒钟="0" 日期时间表达式="" 天表达式="%1" 小时表达式="%2"
 分钟表达式="%3" 秒钟表达式="" 连续时间区间="0")")
               .arg(day, hour, minute)
        << 1 << QStringList{"8:15:00|17:30:00"} << "2,4,8";
    // A row needs to lie in just one of the ranges. Event 2 is on the first start and counts;
    // event 8 at 08:15 and event 5 at midnight are on the ends and don't, while event 7 at 08:10
    // still does.
    QTest::newRow("two ranges of date and time, the end excluded")
        << QString::fromUtf8(R"(日期="1" 小时="1" 分钟="1" 秒钟="0" 日期时间表达式="T" 天表达式="%1" 小时表达式=""
 分钟表达式="" 秒钟表达式="" 连续时间区间="2")")
               .arg(day)
        << 1 << QStringList{"2003-5-2 9:00:00|2003-5-10 8:15:00", "2003-5-31 12:00:00|2003-6-1 0:00:00"} << "2,3,4,7";
}

void TstTimeSelector::formQueryReturnsTheRows()
{
    QFETCH(QString, attributes);
    QFETCH(int, page);
    QFETCH(QStringList, inputs);
    QFETCH(QString, ids);
    TDbTestFolder folder;
    const QString file = folder.Path(QStringLiteral("events.sqlite"));
    // The moments are stored as 19 characters from year to second with leading zeros, so comparing
    // them as text follows time order.
    QVERIFY(ExecSqlite(file, QStringLiteral("create table EVENTS (ID integer, T varchar(19))")));
    QVERIFY(ExecSqlite(file, QStringLiteral(
                                 "insert into EVENTS values (1, '2003-05-01 08:00:00'), (2, '2003-05-02 09:00:00'), "
                                 "(3, '2003-05-02 17:45:00'), (4, '2003-05-31 12:00:00'), (5, '2003-06-01 00:00:00'), "
                                 "(6, '2003-04-30 23:59:59'), (7, '2003-05-10 08:10:00'), (8, '2003-05-10 08:15:00')")));
    AddSqliteAlias(QStringLiteral("EVENTDB"), file);
    InstallDefinedFormRunner();
    InstallTimeSelector();
    const QString document = QString::fromUtf8(R"X(<f 标题="时段查询"><p><时间 名称="时段" 标题="时段(&amp;T)" %1
 连续方式="1" 离散方式="1"/></p></f>)X")
                                 .arg(attributes);
    // Takes the user's place when the form opens: it picks the page and enters the inputs, then
    // returns true to confirm. The results are therefore filled by the form's own way of closing,
    // not by calling the frame.
    Driver->OnForm = [&](TFmDefinedForm& form) {
        auto* frame = form.findChild<TFmTimeSelector*>();
        frame->PageControl1->setCurrentIndex(page);
        for (const QString& input : inputs) {
            page == 0 ? EnterDiscrete(*frame, input) : EnterRange(*frame, input);
            // A single input is left for OK to add.
            if (inputs.size() > 1)
                frame->AddBtnClick();
        }
        return true;
    };
    TParamList results;
    // The raw strings contain real line breaks, so splitting at '\n' gives the document as the
    // list of lines the call takes.
    QVERIFY(Set->RunDefinedForm(QStringLiteral("EVENTDB"), document.split(QLatin1Char('\n')), &results));
    QCOMPARE(Driver->Messages, QStringList());
    TQuery query;
    query.SetDatabaseName(QStringLiteral("EVENTDB"));
    // The name in the macro joins "dialog" with the name attribute given in the form document;
    // changing one without the other leaves the condition unresolved.
    RunQueryWithMacros(&query, QStringLiteral("select ID from EVENTS where $$dialog.时段.value order by ID"), &results,
                       false, true, false, QString());
    QStringList found;
    for (query.First(); !query.Eof(); query.Next())
        found << query.Fields(0)->AsString();
    QCOMPARE(found.join(QLatin1Char(',')), ids);
    // Closed before the second run opens the same database.
    query.Close();
    // A query document's statement takes the frame's condition as its own SQL too.
    TParseQuery run(QStringLiteral("EVENTDB"));
    run.DocumentLines = {QueryDocument(
        {{QStringLiteral("简单查询"), QStringLiteral("select ID from EVENTS where &dialog.时段.value order by ID")}})};
    run.SetRunParamList(results);
    QVERIFY(run.Execute());
    found.clear();
    TDataSet* rows = run.GetResultDataSet();
    for (rows->First(); !rows->Eof(); rows->Next())
        found << rows->Fields(0)->AsString();
    // The same events are expected as from the macro, so both ways of using the results must agree
    // for each data row.
    QCOMPARE(found.join(QLatin1Char(',')), ids);
    // Done while folder still exists, so that no connection outlives the database file's folder.
    CloseAllDatabases();
}

// The test class is declared in a source file, so its moc output has to be included below for the
// slots to be known.
QM_SHELL_TEST_MAIN(TstTimeSelector)
#include "tst_timeselector.moc"
