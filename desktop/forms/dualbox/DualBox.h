#pragma once
#include "core/forms/dualbox/DualList.h"
#include "desktop/shell/Frame.h"

#include <QPoint>

class QAction;
class QListWidget;
class QMenu;
class QTimer;
class QToolButton;
class TDualListBox;

// The dual list frame: the available items on the left (SrcList), the chosen ones on
// the right (DstList). Items move between the lists by the buttons, Ctrl or Alt with
// the arrow keys, double-clicks and drag and drop, and are reordered inside a list by
// drag and drop or MoveSelectedItems. The frame does not know what its items mean:
// hosts fill both lists with SetItems, set the switches below, lay the parts out as
// they like, and read the lists back with Items when the user is done.
//
// Every move copies the list boxes into plain lists, runs there (DualList.h) and
// shows the result once, with drawing suspended; list boxes are otherwise ordinary,
// so the window's generic copy, cut, delete and select-all commands work on them.
class TFmDualBox : public TFrame {
    Q_OBJECT
public:
    explicit TFmDualBox(QWidget* parent = nullptr);
    ~TFmDualBox() override;

    QToolButton* IncludeBtn;
    QToolButton* ExcludeBtn;
    QToolButton* IncAllBtn;
    QToolButton* ExAllBtn;
    TDualListBox* DstList;
    TDualListBox* SrcList;
    QAction* MoveRight;
    QAction* MoveAllRight;
    QAction* MoveLeft;
    QAction* MoveAllLeft;
    QTimer* Timer1;
    QMenu* PopupMenu1;
    QAction* SortedMenu;
    QAction* N1;
    QAction* C1;
    QAction* L1;
    QAction* L2;
    QAction* D1;
    QAction* A1;

    // Single-choice mode: at most one item on the right, moved one at a time.
    bool SingleChoice = false;
    // A double-click moves the selection to the other list.
    bool DblClickMove = true;
    // The Delete key deletes the selected items of the focused list.
    bool DeleteKeyEnabled = true;
    // Hears every single move of a reorder inside one list (never a move between the
    // lists), so that a host keeping a parallel list can follow.
    TDualList::TItemMoved OnItemMoved;

    // The items of a list replace its items (in its order when it is sorted), and back.
    void SetItems(QListWidget* list, const TStringItems& items);
    TStringItems Items(QListWidget* list) const;
    void SetSorted(QListWidget* list, bool sorted);
    bool Sorted(QListWidget* list) const;

    // The four moves and their enabled states.
    void MoveRightExecute();
    void MoveAllRightExecute();
    void MoveLeftExecute();
    void MoveAllLeftExecute();
    void MoveRightUpdate();
    void MoveLeftUpdate();
    void SrcListDblClick();
    void DstListDblClick();
    // Delete and the move keys of either list; true when the key was taken.
    bool SrcListKeyDown(QListWidget* list, int key, Qt::KeyboardModifiers modifiers);

    // Drag and drop between and inside the lists. The drag-over handlers say whether
    // a drop from source at point (in the list's viewport) is accepted.
    void SrcListStartDrag();
    bool SrcListDragOver(QObject* source, const QPoint& point);
    bool DstListDragOver(QObject* source, const QPoint& point);
    void SrcListDragDrop(QObject* source, const QPoint& point);
    void DstListDragDrop(QObject* source, const QPoint& point);
    // The pointer left a list during a drag.
    void ListDragLeave(QListWidget* list);
    void SrcListEndDrag();
    void Timer1Timer();
    void PopupMenu1Popup();
    void SortedMenuClick();

    // Reorders the selected items of SrcList delta places up (< 0) or down (> 0).
    bool MoveSelectedItems(int delta);
    // The selected items of from go to to (every item of from when all is set).
    void MoveItems(QListWidget* from, QListWidget* to, bool all = false);
    void MoveItemsTo(QListWidget* list, int target);
    void DropWithin(QListWidget* list, const QPoint& point);
    void UpdateDropOutline();
    void StopAutoScroll();

    // Whether lists can be offered to the user: a warning says why not when they hold
    // nothing at all (nothingMessage) or an item twice; nothing has changed then.
    static bool CanOffer(std::initializer_list<const TStringItems*> lists, const QString& nothingMessage);

    // The context menu of both lists, opened on list.
    void ShowPopup(QListWidget* list, const QPoint& globalPos);

private:
    friend class TListWork;
    TDualList& ModelOf(const QListWidget* list);
    const TDualList& ModelOf(const QListWidget* list) const;
    QListWidget* OtherList(const QListWidget* list) const;
    TDualListBox* BoxOf(const QObject* object) const;
    bool DragOver(QListWidget* list, QObject* source, const QPoint& point);
    void DragDrop(QListWidget* list, QObject* source, const QPoint& point);
    void SelectItemAt(QListWidget* list, const QPoint& point);
    QAction* AddEditCommand(const char* name, const QString& caption, const char* action);

    TDualList FSrc;
    TDualList FDst;
    int FWorking = 0;  // a move is rebuilding the lists
    // The drag state, reset at every drag start.
    bool FNoOutline = true;
    bool FLastTickScrolled = false;
    QListWidget* FOverList = nullptr;  // the list the pointer is over, during a drag
    bool FWasOverList = false;
    QPoint FDragPoint;
    TDualListBox* FOutlinedList = nullptr;
    QListWidget* FPopupList = nullptr;
};
