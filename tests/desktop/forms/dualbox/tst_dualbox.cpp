/*
 * Drives the dual list frame and the list choice dialog with lists written as short strings, and
 * reads the outcome back in the same notation. ItemsOf parses a spec into items, Fill puts them
 * into a list of the frame with their selection and focus, and Dump or Texts turns the result into
 * a string to compare. The drag tests call the frame's handlers directly, in the order start,
 * over, drop, end. The dialog tests queue an answer in TModalSteps before the call that opens the
 * dialog, then check what was asked and how the caller's two lists were changed.
 */
#include "desktop/forms/dualbox/DualBox.h"
#include "desktop/forms/dualbox/DualListBox.h"
#include "desktop/forms/dualbox/DualSelector.h"
#include "core/common/db/TableCreation.h"
#include "core/common/db/TaskService.h"
#include "desktop/common/ui/ListChoice.h"
#include "desktop/common/ui/SortColumns.h"
#include "platform/data/AliasRegistry.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Table.h"
#include "platform/base/Exception.h"
#include "support/ModalSteps.h"
#include "support/TestProgramFolder.h"

#include <QAction>
#include <QScrollBar>
#include <QMenu>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>
#include <QToolButton>

// The dual list frame as the user drives it (buttons, keys, double-clicks, drags, the
// context menu) and the list choice dialog over the caller's lists. A list is written
// as in the list tests: "text" or "text:object", "*" after a selected item, ">"
// before the focused one.
class TstDualBox : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs initTestCase first and then the tests in the order declared here. A slot ending
    // in _data is no test of its own: it fills the table of rows for the slot of the same name,
    // which then runs once a row.
    void initTestCase();
    void buttonsKeysAndDoubleClicks_data();
    void buttonsKeysAndDoubleClicks();
    void dragsAndDrops_data();
    void dragsAndDrops();
    void dropOutlineAndAutoScroll();
    void sortedListsKeepTheirObjects();
    void cancelledMoveLeavesBothListBoxes();
    void listChoice_data();
    void listChoice();
    void badOffersAreRefused_data();
    void badOffersAreRefused();
    void sortCommandChoosesTheIndexFields();
    void screenshot();

private:
    // Both members live as long as the test object, so the directory behind the database alias
    // outlasts the tests that open tables in it; QTemporaryDir removes it at the end.
    TTestProgramFolder Folder;
    QTemporaryDir Dir;
};

namespace {

// Spaces separate the items and empty parts are skipped, so an empty spec gives an empty list. The
// marks are cut out before the colon is looked for: ">A:1*" becomes text "A" with object 1, and
// "B" gets object 0. A text can therefore hold no space, colon, ">" or "*".
TStringItems ItemsOf(const QString& spec)
{
    TStringItems items;
    for (QString word : spec.split(u' ', Qt::SkipEmptyParts)) {
        word.remove(u'>');
        word.remove(u'*');
        const int colon = int(word.indexOf(u':'));
        items.append({colon < 0 ? word : word.left(colon), colon < 0 ? 0 : word.mid(colon + 1).toInt()});
    }
    return items;
}

// Splits the spec a second time for its marks, so word i has to be row i. This holds only while
// the list isn't sorted or the spec is already in the sorted order.
void Fill(TFmDualBox& box, QListWidget* list, const QString& spec)
{
    box.SetItems(list, ItemsOf(spec));
    const QStringList words = spec.split(u' ', Qt::SkipEmptyParts);
    for (int i = 0; i < words.size(); ++i) {
        if (words.at(i).endsWith(u'*'))
            list->item(i)->setSelected(true);
        // NoUpdate moves the focus alone. Without it the focused item could become selected as
        // well, and a spec such as ">0 1*" couldn't be set up.
        if (words.at(i).startsWith(u'>'))
            list->selectionModel()->setCurrentIndex(list->model()->index(i, 0), QItemSelectionModel::NoUpdate);
    }
}

// The reverse of Fill except for the focus: no ">" is written, so the expected strings of the
// tests say nothing about the focused item. Object 0 is left out, which makes "A" and "A:0" look
// the same here.
QString Dump(const QListWidget* list)
{
    QStringList words;
    for (int i = 0; i < list->count(); ++i) {
        const QListWidgetItem* item = list->item(i);
        const int object = item->data(Qt::UserRole).toInt();
        words << item->text() + (object ? u':' + QString::number(object) : QString()) + (item->isSelected() ? QStringLiteral("*") : QString());
    }
    return words.join(u' ');
}

// Dump for a plain item list, which has no selection: {"A", 1}, {"B", 0} gives "A:1 B".
QString Texts(const TStringItems& items)
{
    QStringList words;
    for (const TStringItem& item : items)
        words << item.Text + (item.Object ? u':' + QString::number(item.Object) : QString());
    return words.join(u' ');
}

// A frame shown at a size where a dozen items fit each list.
struct TShownBox {
    // The tests take item rectangles and send mouse events to viewport positions, which needs
    // lists that are laid out at a known size.
    TShownBox()
    {
        Box.resize(300, 240);
        Box.show();
    }
    TFmDualBox Box;
};

// Takes the place of the task service for its own lifetime and stands in for a user who cancels.
// The destructor sets the service to null and doesn't put back an earlier one, so two of these
// must not overlap.
class TCancellingTasks : public TTaskService {
public:
    TCancellingTasks() { SetTaskService(this); }
    ~TCancellingTasks() override { SetTaskService(nullptr); }
    void SetStatusText(const QString&, bool) override {}
    void BeginTask(int, const QString&) override {}
    void StepTask(int position, const QString&) override
    {
        // Compared with >=, so a caller that reports only some of its positions is stopped too.
        // Work that never gets to position 500 runs through.
        if (position >= 500)
            throw Exception(QStringLiteral("任务已经取消."));
    }
    void EndTask(const QString&) override {}
};

} // namespace

void TstDualBox::initTestCase()
{
    QVERIFY(Folder.IsValid());
    TAliasRegistry().AddStandardAlias(QStringLiteral("DUALDB"), Dir.path());
    InstallListChoiceDialog();
}

// A command is an action, then "@" and the list it goes to; buttons need no list. The expected
// strings also fix the selection after a move: moved items are appended and selected, and the
// source selects the row where the first selected item was. In "A B* C D*" rows 1 and 3 leave, so
// C, now row 1, is selected; when B leaves "A B*" the row is held to the last one left, A.
void TstDualBox::buttonsKeysAndDoubleClicks_data()
{
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("right");
    QTest::addColumn<bool>("single");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("leftAfter");
    QTest::addColumn<QString>("rightAfter");
    QTest::newRow("include button") << "A B* C D*" << "X Y*" << false << "IncludeBtn" << "A C*" << "X Y B* D*";
    QTest::newRow("Ctrl+Right on either list") << "A B* C D*" << "X Y*" << false << "Ctrl+Right@Dst" << "A C*" << "X Y B* D*";
    QTest::newRow("Alt+Right moves all") << "A B* C" << "X" << false << "Alt+Right@Src" << "" << "X A* B* C*";
    // With both modifiers down the Alt meaning wins: Y alone is selected, yet X, Y and Z all move.
    QTest::newRow("Alt and Ctrl count as Alt") << "A" << "X Y* Z" << false << "Ctrl+Alt+Left@Src" << "A X* Y* Z*" << "";
    QTest::newRow("exclude button") << "A" << "X Y* Z" << false << "ExcludeBtn" << "A Y*" << "X Z*";
    QTest::newRow("include all button") << "A B" << "" << false << "IncAllBtn" << "" << "A* B*";
    // Without a selection the button moves nothing and only selects the first item, so a second
    // click would have something to move.
    QTest::newRow("nothing selected selects the first") << "A B" << "X" << false << "IncludeBtn" << "A* B" << "X";
    QTest::newRow("double-click moves") << "A B*" << "X" << false << "DoubleClick@Src" << "A*" << "X B*";
    // Single choice refuses a move that would leave more than one item on the right, be it because
    // X is there already or because two items are selected. A refused move leaves the selection
    // alone too.
    QTest::newRow("single: one chosen already") << "A* B" << "X" << true << "IncludeBtn" << "A* B" << "X";
    QTest::newRow("single: two selected") << "A* B*" << "" << true << "Ctrl+Right@Src" << "A* B*" << "";
    QTest::newRow("single: no moving all") << "A B" << "" << true << "IncAllBtn" << "A B" << "";
    QTest::newRow("single: a double-click chooses one") << "A B*" << "" << true << "DoubleClick@Src" << "A*" << "B*";
    QTest::newRow("Delete on the right") << "A" << "X Y* Z" << false << "Delete@Dst" << "A" << "X Z*";
    QTest::newRow("Delete, nothing selected") << "A" << "X Y Z" << false << "Delete@Dst" << "A" << "X Y Z";
}

// Sets up both lists, sends one command through the widgets, and compares both lists, since a move
// has to change them together.
void TstDualBox::buttonsKeysAndDoubleClicks()
{
    QFETCH(QString, left);
    QFETCH(QString, right);
    QFETCH(bool, single);
    QFETCH(QString, command);
    TShownBox shown;
    TFmDualBox& box = shown.Box;
    box.SingleChoice = single;
    Fill(box, box.SrcList, left);
    Fill(box, box.DstList, right);
    const QString where = command.section(u'@', 1);
    // Anything other than "Dst", the empty string of the button commands included, means the left
    // list.
    QListWidget* list = where == u"Dst" ? static_cast<QListWidget*>(box.DstList) : box.SrcList;
    const QString what = command.section(u'@', 0, 0);
    // The button is found by its object name, so the command text has to match that name exactly.
    if (what.endsWith(u"Btn")) {
        box.findChild<QToolButton*>(what)->click();
    } else if (what == u"DoubleClick") {
        // The double-click hits the last item, so a row of the table must put the item to be moved
        // last, as in "A B*". The rectangle is in viewport coordinates, hence the event goes to
        // the viewport and not to the list.
        const QPoint at = list->visualItemRect(list->item(list->count() - 1)).center();
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    } else if (what == u"Delete") {
        QTest::keyClick(list, Qt::Key_Delete);
    } else {
        // Parses text such as "Ctrl+Alt+Left" into one combination, from which the key and its
        // modifiers are taken apart for keyClick.
        const QKeySequence keys(what);
        QTest::keyClick(list, Qt::Key(keys[0].key()), keys[0].keyboardModifiers());
    }
    QTEST(Dump(box.SrcList), "leftAfter");
    QTEST(Dump(box.DstList), "rightAfter");
}

// Within a list the dragged item takes the place of the one it is dropped on: going down it ends
// below it (0 onto 2 gives "1 2 0"), going up above it (2 onto 0 gives "2 0"). Dropping on itself
// or on empty space in its own list is refused.
void TstDualBox::dragsAndDrops_data()
{
    QTest::addColumn<QString>("source");  // Src, Dst or an outside list
    QTest::addColumn<QString>("onto");    // Src or Dst
    QTest::addColumn<int>("row");         // -1: empty space below the items
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("right");
    QTest::addColumn<bool>("single");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("leftAfter");
    QTest::addColumn<QString>("rightAfter");
    QTest::newRow("within, onto the focused item") << "Src" << "Src" << 0 << ">0* 1 2" << "" << false << false << "0* 1 2" << "";
    QTest::newRow("within, below the item dropped on") << "Src" << "Src" << 2 << ">0* 1 2" << "" << false << true << "1 2 0*" << "";
    QTest::newRow("within, above the item dropped on") << "Src" << "Src" << 0 << "0 >2*" << "" << false << true << "2* 0" << "";
    QTest::newRow("within, onto empty space") << "Src" << "Src" << -1 << ">0* 1 2" << "" << false << false << "0* 1 2" << "";
    // B lands between X and Y both when dropped on X and, in the next row, when dropped on the
    // empty space; it isn't appended as with the button.
    QTest::newRow("across, onto an item") << "Src" << "Dst" << 0 << "A B*" << "X Y*" << false << true << "A*" << "X B* Y";
    QTest::newRow("across, onto empty space") << "Src" << "Dst" << -1 << "A B*" << "X* Y" << false << true << "A*" << "X B* Y";
    QTest::newRow("across, back") << "Dst" << "Src" << -1 << "A" << "X* Y" << false << true << "A X*" << "Y*";
    // The right list already holds its one item, so the drag is turned down while still hovering
    // and no drop follows.
    QTest::newRow("across, single choice made") << "Src" << "Dst" << -1 << "A B*" << "X" << true << false << "A B*" << "X";
    QTest::newRow("from outside the frame") << "Outside" << "Dst" << 0 << "A" << "X" << false << false << "A" << "X";
}

// No real drag runs: the test plays the sequence of handler calls itself. The drop handler is
// called only after the drag-over handler accepted the same source and point, and the end handler
// is called in either case.
void TstDualBox::dragsAndDrops()
{
    QFETCH(QString, source);
    QFETCH(QString, onto);
    QFETCH(int, row);
    QFETCH(QString, left);
    QFETCH(QString, right);
    QFETCH(bool, single);
    QFETCH(bool, accepted);
    TShownBox shown;
    TFmDualBox& box = shown.Box;
    box.SingleChoice = single;
    Fill(box, box.SrcList, left);
    Fill(box, box.DstList, right);
    QListWidget outside;
    // The frame tells a drag's origin by the source object, so a list outside the frame is enough
    // to play a foreign drag.
    QObject* from = source == u"Src" ? static_cast<QObject*>(box.SrcList) : source == u"Dst" ? box.DstList : &outside;
    TDualListBox* target = onto == u"Src" ? box.SrcList : box.DstList;
    // For row -1 the point lies 3 pixels above the bottom of the viewport, which is below the
    // items as long as the list is short enough not to fill it.
    const QPoint point = row >= 0 ? target->visualItemRect(target->item(row)).center()
                                  : QPoint(5, target->viewport()->height() - 3);
    box.SrcListStartDrag();
    const bool ok = target == box.SrcList ? box.SrcListDragOver(from, point) : box.DstListDragOver(from, point);
    // Checked ahead of the drop: a wrong answer ends the test here, before the lists are touched.
    QCOMPARE(ok, accepted);
    if (ok) {
        if (target == box.SrcList)
            box.SrcListDragDrop(from, point);
        else
            box.DstListDragDrop(from, point);
    }
    box.SrcListEndDrag();
    QVERIFY(!box.Timer1->isActive());
    QTEST(Dump(box.SrcList), "leftAfter");
    QTEST(Dump(box.DstList), "rightAfter");
}

// One item of the frame at most carries the outline; leaving the lists removes it. Held
// near the top edge, a drag scrolls a line a tick until the first item is under it.
void TstDualBox::dropOutlineAndAutoScroll()
{
    TShownBox shown;
    TFmDualBox& box = shown.Box;
    TStringItems many;
    for (int i = 0; i < 100; ++i)
        many.append({QString::number(i), 0});
    box.SetItems(box.SrcList, many);
    Fill(box, box.DstList, "X Y");
    box.SrcListStartDrag();
    // Hovering sets the outline and also starts the scroll timer. The outline then has to leave
    // this list once the drag is over the other one, although no leave call is made for it.
    box.SrcListDragOver(box.SrcList, box.SrcList->visualItemRect(box.SrcList->item(1)).center());
    QCOMPARE(box.SrcList->OutlinedRow(), 1);
    QVERIFY(box.Timer1->isActive());
    box.DstListDragOver(box.SrcList, box.DstList->visualItemRect(box.DstList->item(0)).center());
    QCOMPARE(box.SrcList->OutlinedRow(), -1);
    QCOMPARE(box.DstList->OutlinedRow(), 0);
    box.ListDragLeave(box.DstList);
    QCOMPARE(box.DstList->OutlinedRow(), -1);

    // The bar counts lines, so value 3 puts item 3 at the top; the check of nearTop below makes
    // sure of that before the scrolling is tested.
    box.SrcList->verticalScrollBar()->setValue(3);
    const QPoint nearTop(5, box.SrcList->visualItemRect(box.SrcList->item(3)).center().y());
    QVERIFY(nearTop.y() < 20);
    box.SrcListDragOver(box.SrcList, nearTop);
    // The ticks are called by hand, so the timer's interval doesn't matter. Three of them go 3, 2,
    // 1, 0 and the other two must stay at 0. The pointer doesn't move, so the outline has to
    // follow the item that comes under it, ending at row 0.
    for (int tick = 0; tick < 5; ++tick)
        box.Timer1Timer();
    QCOMPARE(box.SrcList->verticalScrollBar()->value(), 0);
    QCOMPARE(box.SrcList->OutlinedRow(), 0);
    box.SrcListEndDrag();
    QVERIFY(!box.Timer1->isActive());
}

void TstDualBox::sortedListsKeepTheirObjects()
{
    TFmDualBox box;
    box.SetItems(box.DstList, ItemsOf("b:2 A:1 c:3"));
    // Opening the menu on a list decides which one the sort command acts on, so it has to come
    // before the trigger; the left list stays unsorted.
    box.ShowPopup(box.DstList, QPoint());
    QVERIFY(!box.SortedMenu->isChecked());
    box.SortedMenu->trigger();
    box.PopupMenu1->hide();
    QVERIFY(box.Sorted(box.DstList));
    QVERIFY(!box.Sorted(box.SrcList));
    QCOMPARE(Texts(box.Items(box.DstList)), QStringLiteral("A:1 b:2 c:3"));
    Fill(box, box.SrcList, "a:9* Z:8");
    // The sorted right list ends with 4 items, 1 of them moved: 4 - 1 - 1 = 2, so row 2, "b:2", is
    // selected and not the "a:9" that came in. An unsorted list would select the moved item.
    box.MoveRightExecute();
    // Sorted in, the item at the place of the former selection is selected (none
    // was: the count less the moved items, less one).
    QCOMPARE(Dump(box.DstList), QStringLiteral("A:1 a:9 b:2* c:3"));
    QCOMPARE(Dump(box.SrcList), QStringLiteral("Z:8*"));
}

// Escape in a long move leaves both lists as they were on the screen.
void TstDualBox::cancelledMoveLeavesBothListBoxes()
{
    TFmDualBox box;
    TStringItems many;
    for (int i = 0; i < 2000; ++i)
        many.append({QStringLiteral("项%1").arg(i), i});
    box.SetItems(box.SrcList, many);
    box.SrcList->selectAll();
    Fill(box, box.DstList, "X Y*");
    // Created only after both lists are filled, so that the move is the only work done under it.
    // With 2000 selected items the move passes position 500 and is cut off midway.
    TCancellingTasks tasks;
    QVERIFY_THROWS_EXCEPTION(Exception, box.MoveRightExecute());
    // Compares texts, objects and order of all 2000 items; the selection on both sides is checked
    // on its own below.
    QCOMPARE(box.Items(box.SrcList), many);
    QCOMPARE(box.SrcList->SelectedCount(), 2000);
    QCOMPARE(Dump(box.DstList), QStringLiteral("X Y*"));
}

void TstDualBox::listChoice_data()
{
    QTest::addColumn<QString>("available");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<bool>("sorted");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QVariant>("answer");  // invalid: Cancel; else the texts chosen
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("shownLeft");
    QTest::addColumn<QStringList>("shownRight");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QString>("availableAfter");
    QTest::addColumn<QString>("chosenAfter");
    // Cancel keeps the choice; what the choice holds has left the available items.
    QTest::newRow("cancel") << "A B C" << "B" << false << "" << QVariant() << "选择" << QStringList{"A", "C"}
                            << QStringList{"B"} << false << "A C" << "B";
    // An item is known by text and object together. Both show as "A", but only A:1 is chosen, so
    // A:2 stays on offer.
    QTest::newRow("same text, other object stays left")
        << "A:1 A:2" << "A:1" << false << "字段" << QVariant(QStringList{"A"}) << "选择 - [字段]" << QStringList{"A"}
        << QStringList{"A"} << true << "A:2" << "A:1";
    // Z isn't among the available items, yet it is shown on the right and keeps its object 7 when
    // the dialog is accepted.
    QTest::newRow("a choice not offered comes back") << "A" << "Z:7" << false << "" << QVariant(QStringList{"Z"})
                                                     << "选择" << QStringList{"A"} << QStringList{"Z"} << true << "A" << "Z:7";
    QTest::newRow("the user's order") << "A B C" << "" << false << "" << QVariant(QStringList{"C", "A"}) << "选择"
                                      << QStringList{"A", "B", "C"} << QStringList{} << true << "B" << "C A";
    // Sorting ignores case ("a B c") and overrides the order of the answer: y, z, a comes back as
    // "a y z". The caller's available list is returned sorted as well.
    QTest::newRow("sorted lists") << "c a B" << "z y" << true << "" << QVariant(QStringList{"y", "z", "a"}) << "选择"
                                  << QStringList{"a", "B", "c"} << QStringList{"y", "z"} << true << "B c" << "a y z";
}

void TstDualBox::listChoice()
{
    QFETCH(QString, available);
    QFETCH(QString, chosen);
    QFETCH(bool, sorted);
    QFETCH(QString, caption);
    QFETCH(QVariant, answer);
    TStringItems offered = ItemsOf(available);
    TStringItems picked = ItemsOf(chosen);
    TModalSteps steps;
    // Queued before the call, because ChooseListItems doesn't return until its dialog is answered.
    // The answer names texts only; their objects come back from the dialog.
    steps.Steps << [&answer](const TModalQuestion&) {
        if (!answer.isValid())
            return TModalAnswer{false, 0, {}};
        return TModalAnswer{true, 0, {{QStringLiteral("Chosen"), answer.toStringList()}}};
    };
    // Both lists are input and output at once: they go in as offered and chosen and come back
    // changed, also on Cancel, where the chosen items are taken out of the available ones.
    QTEST(ChooseListItems(offered, picked, caption, sorted), "result");
    QCOMPARE(steps.Asked.size(), 1);
    QTEST(steps.Asked.at(0).Title, "title");
    // Asked holds the lists as the dialog opened with them, ahead of the answer: in the row with
    // the user's order the right side is still empty here.
    QTEST(steps.Asked.at(0).Values.value(QStringLiteral("Available")).toStringList(), "shownLeft");
    QTEST(steps.Asked.at(0).Values.value(QStringLiteral("Chosen")).toStringList(), "shownRight");
    QTEST(Texts(offered), "availableAfter");
    QTEST(Texts(picked), "chosenAfter");
}

// A duplicate is the same text with the same object, within either list. A:1 beside A:2 is
// allowed, as the choice test shows.
void TstDualBox::badOffersAreRefused_data()
{
    QTest::addColumn<QString>("available");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("message");
    QTest::newRow("an item twice") << "A:1 B A:1" << "" << "列表中的条目 [A] 重复出现.";
    QTest::newRow("a chosen item twice") << "A" << "B B" << "列表中的条目 [B] 重复出现.";
    QTest::newRow("nothing at all") << "" << "" << "没有可供选择的条目.";
}

void TstDualBox::badOffersAreRefused()
{
    QFETCH(QString, available);
    QFETCH(QString, chosen);
    TStringItems offered = ItemsOf(available);
    TStringItems picked = ItemsOf(chosen);
    TModalSteps steps;
    // A refusal is a message and false, with no dialog opened and no exception thrown. No step is
    // queued, since none should be needed.
    QVERIFY(!ChooseListItems(offered, picked, QString(), false));
    QVERIFY(steps.Asked.isEmpty());
    // value(0) gives an empty string when there was no message, so the comparison fails instead of
    // reading past the end.
    QTEST(steps.Messages.value(0), "message");
    QCOMPARE(offered, ItemsOf(available));
    QCOMPARE(picked, ItemsOf(chosen));
}

// The sort command offers the visible fields by label, the current sort fields on the
// right in their order, and sorts the table by the fields chosen.
void TstDualBox::sortCommandChoosesTheIndexFields()
{
    TTable t;
    t.SetDatabaseName(QStringLiteral("DUALDB"));
    t.SetTableName(QStringLiteral("SORTED"));
    CreateTableFromSpec(&t, QStringLiteral("ID,A,B,C|3,3,3,3|,,,|1,0,0,0| |ID|0"), true);
    // One row each in the order ID, A, B, C. By B and A the IDs run 2, 1, 3 and by C they run 2,
    // 3, 1, so the two sort orders can't be mistaken for one another.
    const int values[][4] = {{1, 2, 1, 30}, {2, 1, 1, 10}, {3, 1, 2, 20}};
    for (const auto& row : values) {
        t.Append();
        for (int i = 0; i < 4; ++i)
            t.Fields(i)->SetAsInteger(row[i]);
        t.Post();
    }
    // B before A is the reverse of the field order, which shows that the right list follows the
    // index and not the table.
    t.SetIndexFieldNames(QStringLiteral("B;A"));
    t.Fields(1)->SetDisplayLabel(QStringLiteral("甲"));
    t.Fields(2)->SetDisplayLabel(QStringLiteral("乙"));
    // Hiding ID keeps it out of the dialog, which leaves C as the only available field.
    t.Fields(0)->Visible = false;
    TModalSteps steps;
    // The answer is given by label. C was given no label, so its field name serves as one.
    steps.Steps << [](const TModalQuestion&) { return TModalAnswer{true, 0, {{QStringLiteral("Chosen"), QStringList{"C"}}}}; };
    SortDataSetByColumns(&t);
    QCOMPARE(steps.Asked.at(0).Title, QStringLiteral("选择 - [排序列]"));
    QCOMPARE(steps.Asked.at(0).Values.value(QStringLiteral("Chosen")).toStringList(), (QStringList{"乙", "甲"}));
    QCOMPARE(steps.Asked.at(0).Values.value(QStringLiteral("Available")).toStringList(), QStringList{"C"});
    QCOMPARE(t.IndexFieldNames(), QStringLiteral("C"));
    QList<int> ids;
    for (t.First(); !t.Eof(); t.Next())
        ids << t.Fields(0)->AsInteger();
    QCOMPARE(ids, (QList<int>{2, 3, 1}));

    // A query has no index fields: nothing is asked.
    TQuery q;
    // The step queued above is used up and a query must not need another: the count of questions
    // stays at 1.
    q.SetDatabaseName(QStringLiteral("DUALDB"));
    SortDataSetByColumns(&q);
    QCOMPARE(steps.Asked.size(), 1);
}

// Runs as an ordinary test even when the variable isn't set: the dialog is opened and cancelled,
// and just the picture is left out.
void TstDualBox::screenshot()
{
    const QString out = qEnvironmentVariable("QM_SCREENSHOT_DIR");
    TModalSteps steps;
    steps.Steps << [&out](const TModalQuestion&) {
        TFmDualSelector* dialog = TopLevel<TFmDualSelector>();
        dialog->show();
        // Lets the event loop run so that the dialog is laid out and painted before it is grabbed.
        QTest::qWait(50);
        if (!out.isEmpty())
            dialog->grab().save(out + QStringLiteral("/dual-selector.png"));
        return TModalAnswer{false, 0, {}};
    };
    TStringItems offered = ItemsOf("编号 名称 数量 日期 单价 金额 备注");
    TStringItems picked = ItemsOf("名称 日期");
    QVERIFY(!ChooseListItems(offered, picked, QStringLiteral("排序列"), false));
}

// The test class with its Q_OBJECT is declared in a .cpp, so the moc output has to be included
// after it.
QTEST_MAIN(TstDualBox)
#include "tst_dualbox.moc"
