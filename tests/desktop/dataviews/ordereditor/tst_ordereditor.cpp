/*
 * Runs the modal sort-order dialog without a user. A test queues a step in TModalSteps and calls
 * EditListOrder; while the dialog is up, the step finds the editor, works it through Act and
 * returns the answer that closes it. The caller's list is then compared as text:number pairs, so
 * an entry that lost or swapped its attached number is noticed as well as a wrong order.
 */
#include "desktop/dataviews/ordereditor/OrderEditor.h"
#include "desktop/forms/dualbox/DualBox.h"
#include "desktop/forms/dualbox/DualListBox.h"
#include "core/common/db/DataWindowServices.h"
#include "support/ModalSteps.h"
#include "support/TestProgramFolder.h"

#include <QAction>
#include <QTest>

// The sort-order editor over a caller's list: its buttons, what it lets the user do
// to the list, and that every entry that goes in comes back.
class TstOrderEditor : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void ordering_data();
    void ordering();
    void nothingToOrderIsRefused();
    void screenshot();

private:
    TTestProgramFolder Folder;
};

namespace {

// Splits the words at spaces and numbers them from 10 by starting position: "a b c" gives a:10,
// b:11, c:12. The number shows later where an entry came from.
TStringItems Numbered(const QString& texts)
{
    TStringItems items;
    for (const QString& text : texts.split(u' ', Qt::SkipEmptyParts))
        items.append({text, int(items.size()) + 10});
    return items;
}

QString Dump(const TStringItems& items)
{
    QStringList words;
    for (const TStringItem& item : items)
        words << item.Text + u':' + QString::number(item.Object);
    return words.join(u' ');
}

// Works one action on the editor: "select 2,4", "focus 4", "up", "down", "order",
// "drop 0", or a key such as "Delete" or "Ctrl+Right".
void Act(TFmOrderEditor* editor, const QString& action)
{
    TDualListBox* list = editor->FmDualBox->SrcList;
    const QString verb = action.section(u' ', 0, 0);
    const QString rest = action.section(u' ', 1);
    // Rows count from 0, and the earlier selection is dropped, so exactly the listed rows end up
    // selected.
    if (verb == u"select") {
        list->clearSelection();
        for (const QString& row : rest.split(u','))
            list->item(row.toInt())->setSelected(true);
    } else if (verb == u"focus") {
        // NoUpdate moves the current row without touching the selection; after "select 2,4" and
        // "focus 4" both rows are still selected.
        list->selectionModel()->setCurrentIndex(list->model()->index(rest.toInt(), 0), QItemSelectionModel::NoUpdate);
    } else if (verb == u"up") {
        editor->UpBtnClick();
    } else if (verb == u"down") {
        editor->DownBtnClick();
    } else if (verb == u"order") {
        editor->OrderBtnClick();
    } else if (verb == u"drop") {
        // Calls the drop handler directly with the middle of the target row, so no real drag has
        // to be simulated.
        editor->FmDualBox->DropWithin(list, list->visualItemRect(list->item(rest.toInt())).center());
    } else if (verb == u"dblclick") {
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    } else {
        // Whatever is not a known verb is read as a key name, and only its first key combination
        // is pressed.
        const QKeySequence keys(action);
        QTest::keyClick(list, Qt::Key(keys[0].key()), keys[0].keyboardModifiers());
    }
}

} // namespace

void TstOrderEditor::initTestCase()
{
    QVERIFY(Folder.IsValid());
    InstallOrderEditor();
}

void TstOrderEditor::ordering_data()
{
    QTest::addColumn<QString>("items");
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("after");
    QTest::newRow("OK without a change") << "a b c" << QStringList{} << true << "a:10 b:11 c:12";
    // The two moves bring c to the top inside the dialog, but cancelling leaves the caller's list
    // in its old order.
    QTest::newRow("cancel after changes") << "a b c" << QStringList{"select 2", "up", "up"} << false << "a:10 b:11 c:12";
    QTest::newRow("up at the top") << "a b c" << QStringList{"select 0", "up"} << true << "a:10 b:11 c:12";
    QTest::newRow("down at the bottom") << "a b c" << QStringList{"select 2", "down"} << true << "a:10 b:11 c:12";
    // Entries 2 and 4 are apart at first; one press puts them next to each other, in their own
    // order, directly after 0.
    QTest::newRow("up gathers the selection") << "0 1 2 3 4" << QStringList{"select 2,4", "focus 4", "up"} << true
                                              << "0:10 2:12 4:14 1:11 3:13";
    // Sorting gives A b c, then A is dropped on row 2. The result b c A shows that the sort is not
    // applied again after the drag.
    QTest::newRow("sorted once, then dragged") << "b A c" << QStringList{"order", "select 0", "focus 0", "drop 2"} << true
                                               << "b:10 c:12 A:11";
    // Nothing leaves the list: no Delete, no move to the right list, no double-click.
    QTest::newRow("Delete keeps the entry") << "a b c" << QStringList{"select 1", "Delete"} << true << "a:10 b:11 c:12";
    QTest::newRow("no move to the right") << "a b c" << QStringList{"select 1", "Ctrl+Right", "Alt+Right", "dblclick"}
                                          << true << "a:10 b:11 c:12";
}

void TstOrderEditor::ordering()
{
    QFETCH(QString, items);
    QFETCH(QStringList, actions);
    QFETCH(bool, ok);
    TStringItems list = Numbered(items);
    // Starts as true so that the check after the dialog fails if the step never ran.
    bool cutOrDelete = true;
    TModalSteps steps;
    // Runs inside EditListOrder, so the locals captured by reference are still alive.
    steps.Steps << [&](const TModalQuestion&) {
        TFmOrderEditor* editor = TopLevel<TFmOrderEditor>();
        // Needed for the visibility check below: isVisible is false for a child of a window that
        // is not shown, whatever its own setting.
        editor->show();
        for (const QString& action : actions)
            Act(editor, action);
        cutOrDelete = editor->FmDualBox->C1->isVisible() || editor->FmDualBox->D1->isVisible();
        return TModalAnswer{ok, 0, {}};
    };
    QCOMPARE(EditListOrder(list), ok);
    QVERIFY(!cutOrDelete);
    QTEST(Dump(list), "after");
}

void TstOrderEditor::nothingToOrderIsRefused()
{
    TStringItems none;
    TModalSteps steps;
    // An empty list gives false and one message, and no dialog is opened.
    QVERIFY(!EditListOrder(none));
    QVERIFY(steps.Asked.isEmpty());
    QCOMPARE(steps.Messages, QStringList{"没有可供排序的条目."});
}

void TstOrderEditor::screenshot()
{
    const QString out = qEnvironmentVariable("QM_SCREENSHOT_DIR");
    TModalSteps steps;
    steps.Steps << [&out](const TModalQuestion&) {
        TFmOrderEditor* editor = TopLevel<TFmOrderEditor>();
        editor->show();
        editor->FmDualBox->SrcList->item(1)->setSelected(true);
        // Lets the event loop run so that the window is painted before it is grabbed.
        QTest::qWait(50);
        // The picture is written only if QM_SCREENSHOT_DIR is set; without it the test still opens
        // and cancels the dialog.
        if (!out.isEmpty())
            editor->grab().save(out + QStringLiteral("/order-editor.png"));
        return TModalAnswer{false, 0, {}};
    };
    TStringItems list = Numbered(QStringLiteral("员工 部门 工资 性别 日期"));
    EditListOrder(list);
}

QTEST_MAIN(TstOrderEditor)
#include "tst_ordereditor.moc"
