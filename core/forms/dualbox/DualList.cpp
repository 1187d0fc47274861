#include "core/forms/dualbox/DualList.h"
#include "core/common/constants/SharedConstants.h"
#include "core/common/db/TaskService.h"

#include <QCollator>
#include <QScopeGuard>
#include <QSet>
#include <algorithm>
#include <numeric>

namespace {

using TKey = QPair<QString, int>;

TKey KeyOf(const TDualList::TEntry& entry)
{
    return {entry.Text, entry.Object};
}

} // namespace

TStringItems TDualList::Items() const
{
    TStringItems items;
    items.reserve(FEntries.size());
    for (const TEntry& entry : FEntries)
        items.append({entry.Text, entry.Object});
    return items;
}

void TDualList::Assign(const TStringItems& items)
{
    QList<TEntry> entries;
    entries.reserve(items.size());
    for (const TStringItem& item : items)
        entries.append({item.Text, item.Object, false});
    Replace(std::move(entries), !FirstDuplicate(items));
}

void TDualList::Load(QList<TEntry> entries, int focused, int topIndex)
{
    FEntries = std::move(entries);
    FUnique = !FirstDuplicate(Items());
    FFocused = focused;
    SetTopIndex(topIndex);
    Changed();
}

void TDualList::Replace(QList<TEntry> entries, bool unique)
{
    FEntries = std::move(entries);
    FUnique = unique;
    FFocused = -1;
    FTopIndex = 0;
    if (FSorted)
        Sort();
    Changed();
}

void TDualList::SetSorted(bool sorted)
{
    FSorted = sorted;
    if (sorted) {
        Sort();
        Changed();
    }
}

// Ascending by text without regard to case, in the order of the user's language;
// equal texts keep their order.
void TDualList::Sort()
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Keys, not comparisons, keep long lists quick; folded first, because the keys of
    // some locales (C among them) would tell letter cases apart.
    QList<QCollatorSortKey> keys;
    keys.reserve(FEntries.size());
    for (const TEntry& entry : std::as_const(FEntries))
        keys.append(collator.sortKey(entry.Text.toCaseFolded()));
    QList<int> order(FEntries.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&keys](int a, int b) { return keys.at(a).compare(keys.at(b)) < 0; });
    QList<TEntry> sorted;
    sorted.reserve(FEntries.size());
    for (int i : std::as_const(order))
        sorted.append(std::move(FEntries[i]));
    FEntries = std::move(sorted);
}

void TDualList::SetTopIndex(int position)
{
    FTopIndex = std::clamp(position, 0, std::max(0, Count() - 1));
}

void TDualList::SelectAll()
{
    for (TEntry& entry : FEntries)
        entry.Selected = true;
}

void TDualList::ClearSelection()
{
    for (TEntry& entry : FEntries)
        entry.Selected = false;
}

int TDualList::SelectedCount() const
{
    return int(std::count_if(FEntries.cbegin(), FEntries.cend(), [](const TEntry& e) { return e.Selected; }));
}

int TDualList::FirstSelectedIndex() const
{
    for (int i = 0; i < Count(); ++i)
        if (FEntries.at(i).Selected)
            return i;
    return -1;
}

int TDualList::LastSelectedIndex() const
{
    for (int i = Count() - 1; i >= 0; --i)
        if (FEntries.at(i).Selected)
            return i;
    return -1;
}

void TDualList::SelectNear(int position)
{
    ClearSelection();
    if (FEntries.isEmpty())
        return;
    const int at = position < 0 ? 0 : std::min(position, Count() - 1);
    FEntries[at].Selected = true;
    FFocused = at;
}

void TDualList::SelectMovedIn(int position, int count)
{
    ClearSelection();
    if (position == -1)
        position = Count() - count - 1;
    if (FSorted && position >= 0) {
        FEntries[position].Selected = true;
        FFocused = position;
        return;
    }
    // Unsorted, the moved items stand right behind position; sorted into a list that
    // was empty, they are all the list holds.
    const int end = FSorted ? Count() : std::min(position + 1 + count, Count());
    for (int i = FSorted ? 0 : position + 1; i < end; ++i)
        FEntries[i].Selected = true;
    FFocused = FirstSelectedIndex();
}

bool TDualList::DeleteSelected()
{
    const int first = FirstSelectedIndex();
    if (first < 0)
        return false;
    const int top = FTopIndex;
    FEntries.removeIf([](const TEntry& e) { return e.Selected; });
    Changed();
    SetTopIndex(top);
    SelectNear(first);
    return true;
}

void TDualList::MoveItems(TDualList& from, TDualList& to)
{
    const int fromTop = from.FTopIndex;
    const int toTop = to.FTopIndex;
    const int first = from.FirstSelectedIndex();
    const int last = to.LastSelectedIndex();

    // Working copies: the lists themselves change only once the walk is through.
    QList<TEntry> kept;
    kept.reserve(from.Count());
    const int selected = from.SelectedCount();
    QList<TEntry> added;
    added.reserve(selected);
    // What the right list holds already is never added again. A list known to hold
    // no item twice needs no check among its own items, only against the right list.
    QSet<TKey> held;
    held.reserve(to.Count() + (from.FUnique ? 0 : selected));
    for (const TEntry& entry : std::as_const(to.FEntries))
        held.insert(KeyOf(entry));

    const bool task = selected > TaskThreshold;
    if (task)
        BeginTask(from.Count(), SProcessing);
    const auto endTask = qScopeGuard([task] {
        if (task)
            EndTask(QString());
    });
    // The task service lets the queue run now and then, which costs far more than moving
    // an item: the gauge moves every StepEvery items, often enough for Escape to be
    // taken at once.
    for (int i = 0; i < from.Count(); ++i) {
        if (task && ((i + 1) % StepEvery == 0 || i + 1 == from.Count()))
            StepTask(i + 1, QString());
        const TEntry& entry = from.FEntries.at(i);
        if (!entry.Selected) {
            kept.append({entry.Text, entry.Object, false});
            continue;
        }
        if (from.FUnique) {
            if (held.isEmpty() || !held.contains(KeyOf(entry)))
                added.append({entry.Text, entry.Object, false});
            continue;
        }
        const qsizetype before = held.size();
        held.insert(KeyOf(entry));
        if (held.size() != before)
            added.append({entry.Text, entry.Object, false});
    }

    // The right list as it will be: its items, unselected, with the added ones behind
    // its last selected item or at its end.
    const int insertAt = last == -1 ? to.Count() : last + 1;
    QList<TEntry> grown;
    if (to.Count() == 0) {
        grown = std::move(added);
    } else {
        grown.reserve(to.Count() + added.size());
        for (int i = 0; i < to.Count(); ++i) {
            if (i == insertAt)
                grown.append(added);
            grown.append({to.FEntries.at(i).Text, to.FEntries.at(i).Object, false});
        }
        if (insertAt == to.Count())
            grown.append(added);
    }
    const int addedCount = int(grown.size()) - to.Count();

    // Taking items out keeps a list free of doubles; adding only new ones, too.
    from.Replace(std::move(kept), from.FUnique);
    from.SetTopIndex(fromTop);
    from.SelectNear(first);
    to.Replace(std::move(grown), to.FUnique);
    if (addedCount > 0) {
        to.SetTopIndex(toTop);
        to.SelectMovedIn(last, addedCount);
    }
}

void TDualList::MoveItemsTo(int target, const TItemMoved& onMoved)
{
    const int count = Count();
    if (count == 0)
        return;
    target = std::clamp(target == -1 ? count - 1 : target, 0, count - 1);
    const bool downward = FFocused < target;

    // The walk runs on positions; the items follow once it is through, or where it
    // stood when the host's report of a move fails.
    QList<int> order(count);
    std::iota(order.begin(), order.end(), 0);
    QList<bool> selected(count);
    for (int i = 0; i < count; ++i)
        selected[i] = FEntries.at(i).Selected;
    const auto apply = [&] {
        QList<TEntry> moved;
        moved.reserve(count);
        for (int i = 0; i < count; ++i)
            moved.append({FEntries.at(order.at(i)).Text, FEntries.at(order.at(i)).Object, selected.at(i)});
        FEntries = std::move(moved);
        Changed();
    };
    QList<int> remembered;
    const auto visit = [&](int position) {
        if (!selected.at(position))
            return;
        const int k = int(remembered.size());
        // Selected items on the far side of target can ask for a place before the first
        // or behind the last item: the walk keeps every item inside the list.
        const int to = std::clamp(downward ? target - k : target + k, 0, count - 1);
        order.move(position, to);
        selected.move(position, to);
        selected[to] = false;
        remembered.append(to);
        if (onMoved)
            onMoved(position, to);
    };
    try {
        if (downward) {
            for (int position = count - 1; position >= 0; --position)
                visit(position);
        } else {
            for (int position = 0; position < count; ++position)
                visit(position);
        }
    } catch (...) {
        apply();
        throw;
    }
    apply();
    for (int position : std::as_const(remembered))
        FEntries[position].Selected = true;
    FFocused = target;
    if (FSorted)
        Sort();
}

bool TDualList::MoveSelectedItems(int delta, const TItemMoved& onMoved)
{
    if (delta > 0) {
        const int last = LastSelectedIndex();
        if (last >= Count() - 1)
            return false;
        MoveItemsTo(last + delta, onMoved);
        return true;
    }
    if (delta < 0) {
        const int first = FirstSelectedIndex();
        if (first <= 0)
            return false;
        MoveItemsTo(first + delta, onMoved);
        return true;
    }
    return false;
}

bool TDualList::MoveRightEnabled(int sourceCount, int sourceSelected, int targetCount, bool singleChoice)
{
    if (singleChoice)
        return sourceCount > 0 && targetCount == 0 && sourceSelected <= 1;
    return sourceCount > 0;
}

bool TDualList::MoveAllRightEnabled(int sourceCount, bool singleChoice)
{
    return !singleChoice && sourceCount > 0;
}

std::optional<QString> TDualList::FirstDuplicate(const TStringItems& items)
{
    QSet<TKey> seen;
    seen.reserve(items.size());
    for (const TStringItem& item : items) {
        if (seen.contains({item.Text, item.Object}))
            return item.Text;
        seen.insert({item.Text, item.Object});
    }
    return std::nullopt;
}

TStringItems TDualList::TakeByTexts(TStringItems& pool, const QStringList& texts)
{
    TStringItems taken;
    for (const QString& text : texts) {
        const auto at = std::find_if(pool.begin(), pool.end(), [&text](const TStringItem& item) { return item.Text == text; });
        if (at == pool.end())
            continue;
        taken.append(*at);
        pool.erase(at);
    }
    return taken;
}

QStringList TDualList::TextsOf(const TStringItems& items)
{
    QStringList texts;
    texts.reserve(items.size());
    for (const TStringItem& item : items)
        texts.append(item.Text);
    return texts;
}
