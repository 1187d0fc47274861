#pragma once
#include "core/common/ParamList.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// One list of the dual list frame without its window: the items (a text and the
// host's object each), which of them are selected, the focused item, the first
// visible item and whether the list keeps itself sorted. The frame copies a list box
// into one of these, runs a move on it and shows the result, so every move, reorder
// and selection rule lives here and is tested without widgets.
//
// Two items are the same item when text (exact case) and object are equal. A
// selected flag stays with its item while others are inserted, removed or moved
// around it; an item that is itself moved comes back unselected.
class TDualList {
public:
    struct TEntry {
        QString Text;
        int Object = 0;
        bool Selected = false;
    };
    // Reports one single move of a reorder: from one position to another.
    using TItemMoved = std::function<void(int from, int to)>;

    // More selected items than this make a move between the lists a task with a
    // gauge, which Escape cancels; the gauge moves every StepEvery items.
    static constexpr int TaskThreshold = 1000;
    static constexpr int StepEvery = 1000;

    int Count() const { return int(FEntries.size()); }
    const TEntry& At(int position) const { return FEntries.at(position); }
    TStringItems Items() const;
    // The items replace the list's: nothing selected, no focused item, shown from the
    // top, in sorted order when the list is sorted.
    void Assign(const TStringItems& items);
    // Takes the entries as they stand, selected flags, focus and first visible item
    // included (the frame copies a list box so; a sorted list box is in order).
    void Load(QList<TEntry> entries, int focused, int topIndex);

    bool Sorted() const { return FSorted; }
    // Turning sorting on sorts at once; turning it off keeps the order.
    void SetSorted(bool sorted);

    int Focused() const { return FFocused; }
    void SetFocused(int position) { FFocused = position; }
    int TopIndex() const { return FTopIndex; }
    void SetTopIndex(int position);
    void SetSelected(int position, bool selected) { FEntries[position].Selected = selected; }
    void SelectAll();
    void ClearSelection();
    int SelectedCount() const;
    // -1 when nothing is selected.
    int FirstSelectedIndex() const;
    int LastSelectedIndex() const;
    // Counts every change of the items themselves (not of the selection), so that a
    // window knows whether it must show them again.
    int Changes() const { return FChanges; }

    // The item at position becomes the only selected one (-1: the first, beyond the
    // end: the last; nothing on an empty list), and the focused one.
    void SelectNear(int position);
    // After count items were moved in behind position (-1: the list had nothing
    // selected, they were appended): those items are selected, or in a sorted list
    // the item at position only (all of them when the list was empty before).
    void SelectMovedIn(int position, int count);
    // Deletes the selected items, keeps the first visible item and selects the item
    // that moved up into the first deleted place (or the new last item). False when
    // nothing was selected.
    bool DeleteSelected();

    // The selected items of from go to to: behind to's last selected item, or at its
    // end; an item to already holds is not added twice but leaves from all the same.
    // Both lists are replaced only at the end, so a cancelled task (Escape, from more
    // than TaskThreshold selected items on) leaves both as they were.
    static void MoveItems(TDualList& from, TDualList& to);
    // Reorders the selected items inside the list onto target (-1: the last item),
    // walking towards target from the side of the focused item; onMoved hears every
    // single move. A move never leaves the list: its place is kept inside 0 .. count-1.
    void MoveItemsTo(int target, const TItemMoved& onMoved = {});
    // Moves the selected items delta places up (< 0) or down (> 0), gathered into one
    // block; false when nothing can move that way.
    bool MoveSelectedItems(int delta, const TItemMoved& onMoved = {});

    // The enabled rules of the moves to the right, from the item counts of the two
    // lists and the selected count of the left one. In single-choice mode only one
    // item may be chosen, one at a time; otherwise a move with nothing selected is
    // allowed and moves nothing. A move to the left needs an item on the right only.
    static bool MoveRightEnabled(int sourceCount, int sourceSelected, int targetCount, bool singleChoice);
    static bool MoveAllRightEnabled(int sourceCount, bool singleChoice);

    // The texts of the items, in order.
    static QStringList TextsOf(const TStringItems& items);
    // Takes out of pool, in the order of texts, the first item of each text; texts
    // the pool does not hold are passed over. (Scripted answers name items so.)
    static TStringItems TakeByTexts(TStringItems& pool, const QStringList& texts);
    // The text of the first item that stands twice in items (same text and object).
    static std::optional<QString> FirstDuplicate(const TStringItems& items);

private:
    void Replace(QList<TEntry> entries, bool unique);
    void Sort();
    void Changed() { ++FChanges; }

    QList<TEntry> FEntries;
    int FFocused = -1;
    int FTopIndex = 0;
    bool FSorted = false;
    bool FUnique = true;  // known to hold no item twice
    int FChanges = 0;
};

Q_DECLARE_TYPEINFO(TDualList::TEntry, Q_RELOCATABLE_TYPE);
