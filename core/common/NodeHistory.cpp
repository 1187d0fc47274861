/*
 * Keeps the back and forward lists, dropping entries of deleted nodes whenever a list is read
 * through Entries.
 */
#include "core/common/NodeHistory.h"

const QList<THistoryEntry>& TNodeHistory::Entries(TDirection direction) const
{
    QList<THistoryEntry>& list = direction == Back ? FBack : FForward;
    list.removeIf([](const THistoryEntry& entry) { return !entry.Node.isValid(); });
    return list;
}

void TNodeHistory::Changed(const THistoryEntry& left, int backLimit)
{
    // Cleared before the validity test, so a jump ends even when the node left is gone.
    const bool jumping = FJumping;
    FJumping = false;
    if (!left.Node.isValid())
        return;
    if (jumping) {
        List(Other(FJump)).append(left);
        return;
    }
    // Dead entries go first, so they do not push out a live one at the limit.
    Entries(Back);
    if (!FBack.isEmpty() && FBack.size() >= backLimit)
        FBack.removeFirst();
    FBack.append(left);
    FForward.clear();
}

void TNodeHistory::Remove(TDirection direction, qsizetype index)
{
    // Pruning first makes the index count live entries, as a caller of Entries saw them.
    Entries(direction);
    if (index >= 0 && index < List(direction).size())
        List(direction).removeAt(index);
}

void TNodeHistory::CarryNewest(TDirection direction, qsizetype count)
{
    Entries(direction);
    QList<THistoryEntry>& from = List(direction);
    // With a, b, c and a count of 2, the other list receives c, then b.
    for (; count > 0 && !from.isEmpty(); --count)
        List(Other(direction)).append(from.takeLast());
}

void TNodeHistory::Clear()
{
    FBack.clear();
    FForward.clear();
    FJumping = false;
}
