/*
 * Lets the user move items between two list boxes and reorder them by buttons, keys,
 * double-clicks, dragging and a context menu. The frame's own changes run in the plain lists FSrc
 * and FDst: a TListWork copies the boxes in when it is created and shows the outcome when it goes
 * out of scope. Between operations the boxes hold the current items, so Items and the enabled
 * states read them, while the sorted flag is kept in the plain lists. During a drag, DragOver
 * records the list and point from which the outline and the timer's scrolling are worked out,
 * until SrcListEndDrag stops both.
 */
#include "desktop/forms/dualbox/DualBox.h"
#include "desktop/forms/dualbox/DualListBox.h"
#include "desktop/common/ui/ListHelpers.h"
#include "desktop/common/ui/MsgBox.h"
#include "desktop/shell/Guarded.h"
#include "desktop/shell/Main.h"
#include "ui_DualBox.h"

#include <QAction>
#include <QMenu>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>

// One piece of work on list boxes of the frame: their items, selection, focus and
// first visible item are copied into the frame's plain lists, drawing stops, and on
// every way out (a cancelled task or a failing host callback included) what the
// plain lists then hold is shown once. Items are copied only when something else
// changed them since the frame last showed them.
class TListWork {
public:
    TListWork(TFmDualBox& frame, std::initializer_list<QListWidget*> lists) : FFrame(frame)
    {
        ++FFrame.FWorking;
        for (QListWidget* list : lists) {
            list->setUpdatesEnabled(false);
            TDualList& model = frame.ModelOf(list);
            Pull(frame.BoxOf(list), model);
            // The change count is taken after Pull, so loading the box into the model is not
            // mistaken for a change made by the work itself.
            FLists.append({frame.BoxOf(list), model.Changes()});
        }
    }
    ~TListWork()
    {
        for (const auto& [list, changes] : std::as_const(FLists)) {
            const TDualList& model = FFrame.ModelOf(list);
            // An unchanged count skips the rebuild; selection, current row and scroll position are
            // still written back.
            Show(list, model, model.Changes() != changes);
            list->setUpdatesEnabled(true);
        }
        // Lowered only after the boxes are shown: the signals raised by clearing and refilling
        // them find FWorking set and are ignored, and both moves are then updated once here.
        --FFrame.FWorking;
        FFrame.MoveRightUpdate();
        FFrame.MoveLeftUpdate();
    }
    TListWork(const TListWork&) = delete;
    TListWork& operator=(const TListWork&) = delete;

private:
    static void Pull(TDualListBox* list, TDualList& model)
    {
        // Without the stale mark and with equal counts the model's entries are kept, and only
        // selection, focus and top index are read again.
        if (list->Stale || model.Count() != list->count()) {
            QList<TDualList::TEntry> entries;
            entries.reserve(list->count());
            for (int i = 0; i < list->count(); ++i) {
                const QListWidgetItem* item = list->item(i);
                entries.append({item->text(), item->data(Qt::UserRole).toInt(), false});
            }
            model.Load(std::move(entries), -1, 0);
        } else {
            model.ClearSelection();
        }
        // The selection comes as row ranges: one range from 2 to 4 marks rows 2, 3 and 4.
        for (const QItemSelectionRange& range : list->selectionModel()->selection())
            for (int row = range.top(); row <= range.bottom(); ++row)
                model.SetSelected(row, true);
        model.SetFocused(list->currentRow());
        model.SetTopIndex(list->verticalScrollBar()->value());
    }

    static void Show(TDualListBox* list, const TDualList& model, bool rebuild)
    {
        if (rebuild) {
            list->clear();
            for (int i = 0; i < model.Count(); ++i) {
                auto* item = new QListWidgetItem(model.At(i).Text);
                // A zero Object is not stored; reading the absent value back with toInt() gives 0
                // again.
                if (model.At(i).Object != 0)
                    item->setData(Qt::UserRole, model.At(i).Object);
                list->addItem(item);
            }
        }
        // Neighbouring selected rows are joined into one range, so the selection is set in a
        // single call. With rows 1, 2, 3 and 5 selected, i = 1 runs last up to 3 and adds 1 to 3,
        // then the loop goes on at 4 and adds 5 alone.
        QItemSelection selection;
        for (int i = 0; i < model.Count(); ++i) {
            if (!model.At(i).Selected)
                continue;
            int last = i;
            while (last + 1 < model.Count() && model.At(last + 1).Selected)
                ++last;
            selection.select(list->model()->index(i, 0), list->model()->index(last, 0));
            i = last;
        }
        list->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
        // NoUpdate moves the current row without disturbing the selection just set. A focused row
        // of -1 gives an invalid index, which leaves no current item.
        list->selectionModel()->setCurrentIndex(list->model()->index(model.Focused(), 0), QItemSelectionModel::NoUpdate);
        if (model.Count() > 0)
            list->scrollToItem(list->item(model.TopIndex()), QAbstractItemView::PositionAtTop);
        // Cleared last, when box and model agree, so that the next Pull can reuse the model's
        // entries.
        list->Stale = false;
    }

    TFmDualBox& FFrame;
    QList<QPair<TDualListBox*, int>> FLists;
};

TFmDualBox::TFmDualBox(QWidget* parent) : TFrame(parent)
{
    setObjectName(QStringLiteral("FmDualBox"));
    // The form object may be local: the widgets belong to their Qt parents, and the members keep
    // the pointers that are needed later.
    Ui::TFmDualBox ui;
    ui.setupUi(this);
    IncludeBtn = ui.IncludeBtn;
    ExcludeBtn = ui.ExcludeBtn;
    IncAllBtn = ui.IncAllBtn;
    ExAllBtn = ui.ExAllBtn;
    DstList = ui.DstList;
    SrcList = ui.SrcList;

    const auto action = [this](const char* name, QToolButton* button, void (TFmDualBox::*execute)()) {
        auto* a = new QAction(button->text(), this);
        a->setObjectName(QString::fromLatin1(name));
        a->setProperty("Category", QStringLiteral("Move"));
        connect(a, &QAction::triggered, this, Guarded([this, execute] { (this->*execute)(); }));
        // As default action it drives the button's text and enabled state, so the update methods
        // only have to enable or disable the action.
        button->setDefaultAction(a);
        return a;
    };
    MoveRight = action("MoveRight", IncludeBtn, &TFmDualBox::MoveRightExecute);
    MoveAllRight = action("MoveAllRight", IncAllBtn, &TFmDualBox::MoveAllRightExecute);
    MoveLeft = action("MoveLeft", ExcludeBtn, &TFmDualBox::MoveLeftExecute);
    MoveAllLeft = action("MoveAllLeft", ExAllBtn, &TFmDualBox::MoveAllLeftExecute);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(50);
    connect(Timer1, &QTimer::timeout, this, Guarded([this] { Timer1Timer(); }));

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    SortedMenu = PopupMenu1->addAction(QStringLiteral("排序(&S)"));
    SortedMenu->setObjectName(QStringLiteral("SortedMenu"));
    SortedMenu->setStatusTip(QStringLiteral("设置列表框是否自动排序"));
    SortedMenu->setToolTip(SortedMenu->statusTip());
    SortedMenu->setCheckable(true);
    connect(SortedMenu, &QAction::triggered, this, Guarded([this] { SortedMenuClick(); }));
    N1 = PopupMenu1->addSeparator();
    N1->setObjectName(QStringLiteral("N1"));
    C1 = AddEditCommand("C1", QStringLiteral("剪切(&T)"), "EditCutMethod");
    L1 = AddEditCommand("L1", QStringLiteral("复制(&C)"), "EditCopyMethod");
    L2 = AddEditCommand("L2", QStringLiteral("复制全部(&L)"), "EditCopyAllMethod");
    D1 = AddEditCommand("D1", QStringLiteral("删除(&D)"), "EditDeleteMethod");
    A1 = AddEditCommand("A1", QStringLiteral("全选(&A)"), "EditSelectAllMethod");
    connect(PopupMenu1, &QMenu::aboutToShow, this, Guarded([this] { PopupMenu1Popup(); }));

    // The moves follow the lists' items and selection, except while a move of the frame
    // rebuilds them, which updates them once it is through.
    const auto follow = [this] {
        if (!FWorking) {
            MoveRightUpdate();
            MoveLeftUpdate();
        }
    };
    for (TDualListBox* list : {SrcList, DstList}) {
        connect(list->model(), &QAbstractItemModel::rowsInserted, this, follow);
        connect(list->model(), &QAbstractItemModel::rowsRemoved, this, follow);
        connect(list->model(), &QAbstractItemModel::modelReset, this, follow);
        connect(list, &QListWidget::itemSelectionChanged, this, follow);
    }
    // Sets the first states, since no list signal has arrived yet.
    MoveRightUpdate();
    MoveLeftUpdate();
}

TFmDualBox::~TFmDualBox()
{
    // The lists empty themselves as they go; the frame is no longer there to follow.
    for (QListWidget* list : {static_cast<QListWidget*>(SrcList), static_cast<QListWidget*>(DstList)}) {
        list->model()->disconnect(this);
        list->disconnect(this);
    }
}

// The shared edit commands of the main window, offered on the lists; they act on the
// focused list box, which a right click has made the list the menu was opened on.
QAction* TFmDualBox::AddEditCommand(const char* name, const QString& caption, const char* action)
{
    QAction* item = PopupMenu1->addAction(caption);
    item->setObjectName(QString::fromLatin1(name));
    item->setProperty("MainAction", QString::fromLatin1(action));
    // Only the pointer to the name is captured, so callers must pass text that outlives the menu,
    // such as a literal. The command is looked up at each click, and nothing happens when there is
    // no main window or no such command.
    connect(item, &QAction::triggered, this, Guarded([action] {
        if (QAction* command = FmMain ? FmMain->Action(QString::fromLatin1(action)) : nullptr)
            command->trigger();
    }));
    return item;
}

TDualList& TFmDualBox::ModelOf(const QListWidget* list)
{
    // Every pointer other than DstList leads to FSrc, so callers must pass one of the frame's two
    // boxes.
    return list == DstList ? FDst : FSrc;
}

const TDualList& TFmDualBox::ModelOf(const QListWidget* list) const
{
    return list == DstList ? FDst : FSrc;
}

QListWidget* TFmDualBox::OtherList(const QListWidget* list) const
{
    return list == SrcList ? DstList : SrcList;
}

TDualListBox* TFmDualBox::BoxOf(const QObject* object) const
{
    // Compares addresses only, so any object can be asked about; one that is neither list gives
    // null.
    return object == SrcList ? SrcList : object == DstList ? DstList : nullptr;
}

bool TFmDualBox::CanOffer(std::initializer_list<const TStringItems*> lists, const QString& nothingMessage)
{
    // The warning about nothing to offer comes only when all lists are empty; one empty list
    // beside a filled one passes.
    if (std::all_of(lists.begin(), lists.end(), [](const TStringItems* list) { return list->isEmpty(); })) {
        ShowMsgBox(nothingMessage, mbWarning);
        return false;
    }
    // Each list is searched on its own, so an entry held once by each of two lists is not
    // reported.
    for (const TStringItems* list : lists) {
        if (const auto twice = TDualList::FirstDuplicate(*list)) {
            ShowMsgBox(QStringLiteral("列表中的条目 [%1] 重复出现.").arg(*twice), mbWarning);
            return false;
        }
    }
    return true;
}

void TFmDualBox::SetItems(QListWidget* list, const TStringItems& items)
{
    TListWork work(*this, {list});
    ModelOf(list).Assign(items);
}

TStringItems TFmDualBox::Items(QListWidget* list) const
{
    // Read from the box and not from the model, because the shared edit commands change the box
    // directly.
    TStringItems items;
    items.reserve(list->count());
    for (int i = 0; i < list->count(); ++i)
        items.append({list->item(i)->text(), list->item(i)->data(Qt::UserRole).toInt()});
    return items;
}

void TFmDualBox::SetSorted(QListWidget* list, bool sorted)
{
    TListWork work(*this, {list});
    ModelOf(list).SetSorted(sorted);
}

bool TFmDualBox::Sorted(QListWidget* list) const
{
    return ModelOf(list).Sorted();
}

void TFmDualBox::MoveRightExecute()
{
    MoveItems(SrcList, DstList);
}

void TFmDualBox::MoveAllRightExecute()
{
    MoveItems(SrcList, DstList, true);
}

void TFmDualBox::MoveLeftExecute()
{
    MoveItems(DstList, SrcList);
}

void TFmDualBox::MoveAllLeftExecute()
{
    MoveItems(DstList, SrcList, true);
}

void TFmDualBox::MoveRightUpdate()
{
    // The counts come from the boxes, so this must run after the boxes have changed, not while a
    // TListWork is still open.
    MoveRight->setEnabled(TDualList::MoveRightEnabled(SrcList->count(), SrcList->SelectedCount(), DstList->count(), SingleChoice));
    MoveAllRight->setEnabled(TDualList::MoveAllRightEnabled(SrcList->count(), SingleChoice));
}

void TFmDualBox::MoveLeftUpdate()
{
    // Any item on the right is enough, selected or not, whereas MoveRight also depends on the
    // selection count and SingleChoice.
    MoveLeft->setEnabled(DstList->count() > 0);
    MoveAllLeft->setEnabled(MoveLeft->isEnabled());
}

void TFmDualBox::SrcListDblClick()
{
    // The state is worked out afresh, so that the test below goes by the present selection.
    MoveRightUpdate();
    if (DblClickMove && MoveRight->isEnabled())
        MoveRightExecute();
}

void TFmDualBox::DstListDblClick()
{
    MoveLeftUpdate();
    if (DblClickMove && MoveLeft->isEnabled())
        MoveLeftExecute();
}

bool TFmDualBox::SrcListKeyDown(QListWidget* list, int key, Qt::KeyboardModifiers modifiers)
{
    // With nothing selected, Delete falls through to the next test and is reported as not taken.
    if (key == Qt::Key_Delete && DeleteKeyEnabled && !list->selectionModel()->selection().isEmpty()) {
        TListWork work(*this, {list});
        ModelOf(list).DeleteSelected();
        return true;
    }
    if (key != Qt::Key_Left && key != Qt::Key_Right)
        return false;
    // The list matters only for Delete. The arrows name a direction whichever list has the focus:
    // Ctrl+Right triggers MoveRight and Alt+Right MoveAllRight.
    MoveRightUpdate();
    MoveLeftUpdate();
    // Alt counts before Ctrl when both are held.
    QAction* move = nullptr;
    if (modifiers & Qt::AltModifier)
        move = key == Qt::Key_Left ? MoveAllLeft : MoveAllRight;
    else if (modifiers & Qt::ControlModifier)
        move = key == Qt::Key_Left ? MoveLeft : MoveRight;
    if (!move)
        return false;
    // A disabled move still takes the key, so the list box does not act on it as an ordinary arrow
    // key.
    if (move->isEnabled())
        move->trigger();
    return true;
}

void TFmDualBox::SrcListStartDrag()
{
    // FNoOutline makes the next outline update draw even on the same row, and FWasOverList makes
    // an update outside both lists clear what an earlier drag left.
    FNoOutline = true;
    FWasOverList = true;
    FOverList = nullptr;
    FOutlinedList = nullptr;
    FLastTickScrolled = false;
}

bool TFmDualBox::SrcListDragOver(QObject* source, const QPoint& point)
{
    return DragOver(SrcList, source, point);
}

bool TFmDualBox::DstListDragOver(QObject* source, const QPoint& point)
{
    return DragOver(DstList, source, point);
}

bool TFmDualBox::DragOver(QListWidget* list, QObject* source, const QPoint& point)
{
    bool accepted = false;
    if (source == list) {
        // Within one list a drop needs an item other than the current one: with current row 3, row
        // 5 is accepted, but row 3 and a point on no item are not.
        const int row = static_cast<TDualListBox*>(list)->RowAt(point);
        accepted = row >= 0 && row != list->currentRow();
    } else if (source == OtherList(list)) {
        if (list == SrcList)
            MoveLeftUpdate();
        else
            MoveRightUpdate();
        // A drop from the other list is allowed exactly when the matching button is: over SrcList
        // it stands for MoveLeft, over DstList for MoveRight.
        accepted = (list == SrcList ? MoveLeft : MoveRight)->isEnabled();
    }
    // Recorded even when the drop is refused, so outline and scrolling follow the pointer anyway.
    // Both must be set before UpdateDropOutline, which reads them.
    FDragPoint = point;
    FOverList = list;
    if (!Timer1->isActive())
        Timer1->start();
    UpdateDropOutline();
    return accepted;
}

void TFmDualBox::SrcListDragDrop(QObject* source, const QPoint& point)
{
    DragDrop(SrcList, source, point);
}

void TFmDualBox::DstListDragDrop(QObject* source, const QPoint& point)
{
    DragDrop(DstList, source, point);
}

void TFmDualBox::DragDrop(QListWidget* list, QObject* source, const QPoint& point)
{
    if (source == list) {
        DropWithin(list, point);
    } else if (source == OtherList(list)) {
        // Selecting the item under the pointer first makes it the current row of the target box,
        // which the TListWork in MoveItems then copies into the target model as its focused row.
        SelectItemAt(list, point);
        MoveItems(OtherList(list), list);
    }
}

void TFmDualBox::ListDragLeave(QListWidget* list)
{
    // A leave that arrives after the pointer has already been noted over the other list must not
    // wipe out that newer state.
    if (FOverList == list)
        FOverList = nullptr;
    UpdateDropOutline();
}

void TFmDualBox::SrcListEndDrag()
{
    StopAutoScroll();
    // Must be null before the update, which then takes the branch that clears both lists.
    FOverList = nullptr;
    UpdateDropOutline();
}

void TFmDualBox::StopAutoScroll()
{
    Timer1->stop();
}

void TFmDualBox::UpdateDropOutline()
{
    if (!FOverList) {
        // Clears only on the first call after leaving; further calls outside the lists do nothing.
        if (FWasOverList) {
            FWasOverList = false;
            FNoOutline = true;
            FOutlinedList = nullptr;
            SrcList->SetOutlinedRow(-1);
            DstList->SetOutlinedRow(-1);
        }
        return;
    }
    FWasOverList = true;
    TDualListBox* list = BoxOf(FOverList);
    const int row = list->RowAt(FDragPoint);
    // Skips repainting while the pointer stays on one row. Going from row 2 to row 3 passes this
    // test once, and further movement inside row 3 returns here.
    if (!FNoOutline && FOutlinedList == list && list->OutlinedRow() == row)
        return;
    // At most one item of the frame carries the outline.
    SrcList->SetOutlinedRow(-1);
    DstList->SetOutlinedRow(-1);
    list->SetOutlinedRow(row);
    FOutlinedList = row >= 0 ? list : nullptr;
    FNoOutline = row < 0;
}

void TFmDualBox::Timer1Timer()
{
    if (!FOverList)
        return;
    const int row = BoxOf(FOverList)->RowAt(FDragPoint);
    // Nothing scrolls on the first or last item or off the items: with 10 items only rows 1 to 8
    // go on.
    if (row <= 0 || row >= FOverList->count() - 1)
        return;
    FLastTickScrolled = DragAutoScroll(FOverList, FDragPoint.y());
    // The pointer may be still, but after scrolling another item lies under the same viewport
    // point, so the outline is worked out again.
    if (FLastTickScrolled)
        UpdateDropOutline();
}

void TFmDualBox::ShowPopup(QListWidget* list, const QPoint& globalPos)
{
    // Set before popup(), which emits aboutToShow and so runs PopupMenu1Popup on this list.
    FPopupList = list;
    PopupMenu1->popup(globalPos);
}

void TFmDualBox::PopupMenu1Popup()
{
    QListWidget* list = FPopupList ? FPopupList : SrcList;
    SortedMenu->setChecked(Sorted(list));
    // Brings the main window's commands up to date first, because their enabled states are copied
    // into the menu items below.
    if (FmMain)
        FmMain->UpdateActions();
    for (QAction* item : {C1, L1, L2, D1, A1}) {
        const QAction* command = FmMain ? FmMain->Action(item->property("MainAction").toString()) : nullptr;
        item->setEnabled(command && command->isEnabled());
        if (command)
            item->setShortcut(command->shortcut());
    }
}

void TFmDualBox::SortedMenuClick()
{
    QListWidget* list = FPopupList ? FPopupList : SrcList;
    // Toggles the model's flag and not the menu's check mark, which is set from that flag at each
    // opening.
    SetSorted(list, !Sorted(list));
}

bool TFmDualBox::MoveSelectedItems(int delta)
{
    TListWork work(*this, {SrcList});
    // OnItemMoved is called while the work is open, so a host reading Items from it still gets the
    // old order; the box is refreshed on return.
    return FSrc.MoveSelectedItems(delta, OnItemMoved);
}

void TFmDualBox::MoveItems(QListWidget* from, QListWidget* to, bool all)
{
    TListWork work(*this, {from, to});
    // Selects in the model only, after the box's own selection has been copied in, so the box
    // shows no passing full selection.
    if (all)
        ModelOf(from).SelectAll();
    TDualList::MoveItems(ModelOf(from), ModelOf(to));
}

void TFmDualBox::MoveItemsTo(QListWidget* list, int target)
{
    TListWork work(*this, {list});
    ModelOf(list).MoveItemsTo(target, OnItemMoved);
}

void TFmDualBox::DropWithin(QListWidget* list, const QPoint& point)
{
    // A point on no item gives a negative row, which is passed on as the target unchanged.
    MoveItemsTo(list, BoxOf(list)->RowAt(point));
}

void TFmDualBox::SelectItemAt(QListWidget* list, const QPoint& point)
{
    const int row = BoxOf(list)->RowAt(point);
    // Off the items, the selection and current row stay as they were.
    if (row < 0)
        return;
    list->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
}
