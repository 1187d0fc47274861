/*
 * Records the selection changes of a tree and replays them in both directions. CurrentChanged
 * hears each change, lets OnChanging refuse it, records the node left and then calls OnChange. Go
 * selects a node between BeginJump and EndJump, so the same handler also runs, and records, during
 * a jump. Menu items count from the newest entry, while the lists run from the oldest.
 */
#include "desktop/common/ui/TreeHistory.h"
#include "core/common/settings/OptionSet.h"

#include <QMenu>
#include <QTreeWidget>

TTreeHistory::TTreeHistory(QTreeWidget* tree) : QObject(tree), FTree(tree)
{
    connect(tree, &QTreeWidget::currentItemChanged, this, &TTreeHistory::CurrentChanged);
}

void TTreeHistory::CurrentChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous)
{
    if (FReverting)
        return;
    if (OnChanging && !OnChanging(current)) {
        // Selecting the old node again calls this handler once more; the flag keeps that call from
        // asking or recording.
        FReverting = true;
        FTree->setCurrentItem(previous);
        FReverting = false;
        FHistory.EndJump();
        return;
    }
    const int limit = ReadOptionInteger(QStringLiteral("Gen"), QStringLiteral("BackLimit"), 10);
    FHistory.Changed({previous ? previous->text(0) : QString(), FTree->indexFromItem(previous)}, limit);
    if (OnChange)
        OnChange(current);
}

QStringList TTreeHistory::Texts(TDirection direction) const
{
    QStringList texts;
    for (const THistoryEntry& entry : FHistory.Entries(direction))
        texts.append(entry.Text);
    return texts;
}

bool TTreeHistory::CanGo(TDirection direction) const
{
    return FHistory.Count(direction) > 0;
}

bool TTreeHistory::Go(TDirection direction, qsizetype index)
{
    if (index < 0 || index >= FHistory.Count(direction))
        return false;
    QTreeWidgetItem* node = FTree->itemFromIndex(FHistory.Entries(direction).at(index).Node);
    if (node != FTree->currentItem()) {
        FHistory.BeginJump(direction);
        FTree->setCurrentItem(node);
        // A change nobody heard (the tree's signals blocked) ends the jump here.
        FHistory.EndJump();
        // Another node is still current when the host refused the move, so the entry stays.
        if (node != FTree->currentItem())
            return false;
    }
    FHistory.Remove(direction, index);
    return true;
}

void TTreeHistory::Step(TDirection direction)
{
    // An empty list gives index -1, which Go turns down.
    Go(direction, FHistory.Count(direction) - 1);
}

void TTreeHistory::FillMenu(QMenu* popup, TDirection direction, const QIcon& icon,
                            const std::function<void(int)>& choose) const
{
    popup->clear();
    const QList<THistoryEntry>& entries = FHistory.Entries(direction);
    for (qsizetype m = 0; m < entries.size(); ++m) {
        QAction* item = popup->addAction(icon, entries.at(entries.size() - 1 - m).Text);
        connect(item, &QAction::triggered, this, [choose, m] { choose(int(m)); });
    }
}

void TTreeHistory::MenuItemClick(TDirection direction, int m)
{
    // With 5 entries, item 3 is entry 4 - 3 = 1. Once that jump succeeds, CarryNewest gets 3, the
    // number of entries that were newer (2 to 4).
    const qsizetype last = FHistory.Count(direction) - 1;
    if (m < 0 || m > last)
        return;
    if (OnHistoryJump)
        OnHistoryJump();
    if (Go(direction, last - m))
        FHistory.CarryNewest(direction, m);
}

void TTreeHistory::Clear()
{
    FHistory.Clear();
}
