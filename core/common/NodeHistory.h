#pragma once
#include <QList>
#include <QPersistentModelIndex>
#include <QString>

// One step of a tree's selection history: the node's text when it was left, and the
// node as a persistent index. The model invalidates the index when the node goes, and
// such entries drop out of the lists, so no entry ever leads to a deleted node.
struct THistoryEntry {
    QString Text;
    QPersistentModelIndex Node;
};

// The back and forward lists of a tree's selection, as a browser keeps them: an
// ordinary change puts the node left at the end of the back list (which keeps at most
// the limit given, at least one entry) and empties the forward list; a jump back
// puts it on the forward list instead, a jump forward on the back list, so that the
// other direction retraces the way.
class TNodeHistory {
public:
    enum TDirection { Back, Forward };

    // The live entries, oldest first.
    const QList<THistoryEntry>& Entries(TDirection direction) const;
    qsizetype Count(TDirection direction) const { return Entries(direction).size(); }

    // A jump is under way: the next change records the node left in the other list.
    void BeginJump(TDirection direction) { FJump = direction; FJumping = true; }
    // The selection changed away from left; ends a jump.
    void Changed(const THistoryEntry& left, int backLimit);
    // A change that did not happen (refused, or the node was selected already).
    void EndJump() { FJumping = false; }

    void Remove(TDirection direction, qsizetype index);
    // After a jump to the entry before the count newest ones: those move to the other
    // list, newest first, so that steps in the other direction revisit them in the
    // order in which they were first visited.
    void CarryNewest(TDirection direction, qsizetype count);
    void Clear();

private:
    static TDirection Other(TDirection direction) { return direction == Back ? Forward : Back; }
    QList<THistoryEntry>& List(TDirection direction) { return direction == Back ? FBack : FForward; }
    mutable QList<THistoryEntry> FBack, FForward;
    TDirection FJump = Back;
    bool FJumping = false;
};
