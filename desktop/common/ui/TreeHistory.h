#pragma once
#include "core/common/NodeHistory.h"
#include <QObject>
#include <QStringList>
#include <functional>

class QIcon;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;

// The selection history of a tree widget, for every tree frame of the program: it
// hears each change of the tree's current node, lets the host refuse it first,
// records it (TNodeHistory) and then tells the host; it goes back and forward,
// directly or through the main window's drop-down menus. The [Gen] BackLimit
// setting (default 10) is read at every change.
//
// A change while the tree's signals are blocked is not recorded, which is how a
// host rebuilds or prunes its tree without leaving steps behind; entries of nodes
// that go are dropped by themselves. The hooks run inside the tree's signal and must
// not raise: a host catches at their entry (a refusing hook shows its message and
// answers false).
class TTreeHistory : public QObject {
    Q_OBJECT
public:
    using TDirection = TNodeHistory::TDirection;

    explicit TTreeHistory(QTreeWidget* tree);

    // Asked before the selection moves to node (none when the tree empties): false
    // keeps the node that was selected, and nothing is recorded.
    std::function<bool(QTreeWidgetItem* node)> OnChanging;
    // Told after every change that happened, once it is recorded.
    std::function<void(QTreeWidgetItem* node)> OnChange;
    // Called before a jump chosen from a drop-down menu; what it raises stops the jump
    // with both lists unchanged.
    std::function<void()> OnHistoryJump;

    // The entries' texts, oldest first.
    QStringList Texts(TDirection direction) const;
    bool CanGo(TDirection direction) const;
    // Selects the node of the entry at index and takes the entry out of its list;
    // the node left goes to the other list. An entry whose node is selected already
    // just leaves its list, and the next ordinary change is recorded as usual. A
    // move the host refuses keeps the entry. True when the entry's node is selected.
    bool Go(TDirection direction, qsizetype index);
    // One step: the newest entry.
    void Step(TDirection direction);
    // The drop-down menu: one item per entry, newest first; choosing item m calls
    // choose(m) (which a frame sends to MenuItemClick at its handler's entry).
    void FillMenu(QMenu* popup, TDirection direction, const QIcon& icon, const std::function<void(int)>& choose) const;
    // Item m of the drop-down chosen: a jump to that entry, after which the m newer
    // entries follow the node left onto the other list, newest first.
    void MenuItemClick(TDirection direction, int m);
    void Clear();

private:
    void CurrentChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);
    QTreeWidget* FTree;
    TNodeHistory FHistory;
    bool FReverting = false;
};
