/*
 * Holds the folder tree as nodes with owning child lists and back pointers, and serves it to Qt
 * views by putting the node's address into the QModelIndex. FIds maps an identity to one node, so
 * lookups by identity start there, or at the root for an invalid identity, and follow the links.
 * TFolderTreeEdit resolves identities and hands the work to the model's private node methods,
 * while Load builds the nodes itself. Child lists, Row numbers and FIds must agree by the time an
 * end call emits its signal, because views query the model from there.
 */
#include "core/repository/store/RepositoryTreeModel.h"
#include "core/repository/store/ItemNames.h"
#include "platform/base/Exception.h"

#include <algorithm>

namespace {

// Orders siblings by name, then by identity, so folders whose names compare equal still have a
// definite place. InsertNode, SortedRow and the sort in Load share this rule; with differing rules
// the halving in InsertNode would land in the wrong row.
bool Before(const QString& name, const TRepositoryId& id, const QString& otherName, const TRepositoryId& otherId)
{
    const int order = CompareItemNames(name, otherName);
    return order != 0 ? order < 0 : id < otherId;
}

} // namespace

TRepositoryTreeModel::TRepositoryTreeModel(QObject* parent)
    : QAbstractItemModel(parent), FRoot(std::make_unique<TNode>())
{
}

TRepositoryTreeModel::~TRepositoryTreeModel() = default;

QModelIndex TRepositoryTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    const TNode* node = parent.isValid() ? static_cast<const TNode*>(parent.internalPointer()) : FRoot.get();
    if (column != 0 || row < 0 || row >= int(node->Children.size()))
        return QModelIndex();
    // The other methods cast this address back without a check, so an index must not be used after
    // its node is gone.
    return createIndex(row, 0, node->Children[size_t(row)].get());
}

QModelIndex TRepositoryTreeModel::parent(const QModelIndex& child) const
{
    if (!child.isValid())
        return QModelIndex();
    return IndexOfNode(static_cast<const TNode*>(child.internalPointer())->Parent);
}

int TRepositoryTreeModel::rowCount(const QModelIndex& parent) const
{
    // By Qt's convention children hang under column 0 alone.
    if (parent.column() > 0)
        return 0;
    const TNode* node = parent.isValid() ? static_cast<const TNode*>(parent.internalPointer()) : FRoot.get();
    return int(node->Children.size());
}

int TRepositoryTreeModel::columnCount(const QModelIndex&) const
{
    return 1;
}

QVariant TRepositoryTreeModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return QVariant();
    const TNode* node = static_cast<const TNode*>(index.internalPointer());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: return node->Name;
    case IdRole: return QVariant::fromValue(node->Id);
    case LevelRole: return node->Level;
    case RightsRole: return node->Rights;
    default: return QVariant();
    }
}

QHash<int, QByteArray> TRepositoryTreeModel::roleNames() const
{
    QHash<int, QByteArray> names = QAbstractItemModel::roleNames();
    names.insert(IdRole, "id");
    names.insert(LevelRole, "level");
    names.insert(RightsRole, "rights");
    return names;
}

// An unknown identity gives nullptr, an invalid one the root. Rename, SetRights and Remove read
// FIds directly instead, so that an invalid identity does not hand them the root.
TRepositoryTreeModel::TNode* TRepositoryTreeModel::Find(const TRepositoryId& id) const
{
    return id.IsValid() ? FIds.value(id) : FRoot.get();
}

// Takes the row from the node instead of searching its siblings, so Row must be current before an
// index is made. The root is represented by the invalid index, which is therefore also the parent
// of a disk.
QModelIndex TRepositoryTreeModel::IndexOfNode(const TNode* node) const
{
    if (!node || node == FRoot.get())
        return QModelIndex();
    return createIndex(node->Row, 0, const_cast<TNode*>(node));
}

bool TRepositoryTreeModel::Contains(const TRepositoryId& id) const
{
    return id.IsValid() && FIds.contains(id);
}

QModelIndex TRepositoryTreeModel::IndexOf(const TRepositoryId& id) const
{
    return id.IsValid() ? IndexOfNode(FIds.value(id)) : QModelIndex();
}

TRepositoryId TRepositoryTreeModel::IdOf(const QModelIndex& index) const
{
    return index.isValid() ? static_cast<const TNode*>(index.internalPointer())->Id : TRepositoryId();
}

QString TRepositoryTreeModel::NameOf(const TRepositoryId& id) const
{
    const TNode* node = Find(id);
    return node ? node->Name : QString();
}

QString TRepositoryTreeModel::RightsOf(const TRepositoryId& id) const
{
    const TNode* node = Find(id);
    return node ? node->Rights : QString();
}

// An unknown identity gives -1, which keeps it apart from the root's level 0.
int TRepositoryTreeModel::LevelOf(const TRepositoryId& id) const
{
    const TNode* node = Find(id);
    return node ? node->Level : -1;
}

// The root's own identity is the default one, so a disk, the database and an unknown identity give
// the same answer here.
TRepositoryId TRepositoryTreeModel::ParentOf(const TRepositoryId& id) const
{
    const TNode* node = Find(id);
    return node && node->Parent ? node->Parent->Id : TRepositoryId();
}

QList<TRepositoryId> TRepositoryTreeModel::ChildrenOf(const TRepositoryId& id) const
{
    QList<TRepositoryId> out;
    if (const TNode* node = Find(id))
        for (const auto& child : node->Children)
            out.append(child->Id);
    return out;
}

// Walks with an explicit stack instead of recursion. The database and an unknown identity both
// give an empty list.
QList<TRepositoryId> TRepositoryTreeModel::SubtreeOf(const TRepositoryId& id) const
{
    QList<TRepositoryId> out;
    const TNode* top = Find(id);
    if (!top || top == FRoot.get())
        return out;
    QList<const TNode*> stack{top};
    while (!stack.isEmpty()) {
        const TNode* node = stack.takeLast();
        out.append(node->Id);
        // Children are pushed last to first because the stack gives back the newest entry: for
        // children B and C, C goes in first and B comes out first, with all of B's descendants
        // before C.
        for (auto it = node->Children.rbegin(); it != node->Children.rend(); ++it)
            stack.append(it->get());
    }
    return out;
}

// The walk starts at the folder itself, so a folder counts as inside itself. It stops before the
// root, so the database is not matched as an ancestor.
bool TRepositoryTreeModel::IsInside(const TRepositoryId& id, const TRepositoryId& ancestor) const
{
    for (const TNode* node = Find(id); node && node != FRoot.get(); node = node->Parent)
        if (node->Id == ancestor)
            return true;
    return false;
}

TRepositoryId TRepositoryTreeModel::ChildNamed(const TRepositoryId& parent, const QString& name) const
{
    if (const TNode* node = Find(parent))
        for (const auto& child : node->Children)
            if (SameItemName(child->Name, name))
                return child->Id;
    return TRepositoryId();
}

// Starts with the default identity, which ChildNamed resolves to the root, so the first segment is
// looked up among the disks. An empty list returns that same invalid identity.
TRepositoryId TRepositoryTreeModel::FindPath(const QStringList& segments) const
{
    TRepositoryId at;
    for (const QString& segment : segments) {
        at = ChildNamed(at, segment);
        if (!at.IsValid())
            return at;
    }
    return at;
}

QString TRepositoryTreeModel::PathOf(const TRepositoryId& id) const
{
    QStringList names;
    for (const TNode* node = Find(id); node && node != FRoot.get(); node = node->Parent)
        names.prepend(node->Name);
    return names.join(QLatin1Char('\\'));
}

QList<TFolderLine> TRepositoryTreeModel::Lines() const
{
    QList<TFolderLine> out;
    QList<const TNode*> stack;
    // The root has no line of its own, so the walk starts from its children.
    for (auto it = FRoot->Children.rbegin(); it != FRoot->Children.rend(); ++it)
        stack.append(it->get());
    while (!stack.isEmpty()) {
        const TNode* node = stack.takeLast();
        out.append({node->Level, node->Name, node->Id, node->Rights});
        for (auto it = node->Children.rbegin(); it != node->Children.rend(); ++it)
            stack.append(it->get());
    }
    return out;
}

// Counts the siblings that come before the given name and identity, leaving out `skip`. The result
// is thus the row the node will have once it has been taken out of the list, and it does not
// matter that the node's old name is still in place.
int TRepositoryTreeModel::SortedRow(const TNode* parent, const QString& name, const TRepositoryId& id, const TNode* skip)
{
    int row = 0;
    for (const auto& child : parent->Children)
        if (child.get() != skip && Before(child->Name, child->Id, name, id))
            ++row;
    return row;
}

// Rows before `from` are left alone, so callers pass the lowest row their change touched.
void TRepositoryTreeModel::Renumber(TNode* parent, int from)
{
    for (size_t i = size_t(from); i < parent->Children.size(); ++i)
        parent->Children[i]->Row = int(i);
}

void TRepositoryTreeModel::Rehash()
{
    // The first of several folders with one identity, in tree order, answers for it.
    FIds.clear();
    QList<const TNode*> stack;
    for (auto it = FRoot->Children.rbegin(); it != FRoot->Children.rend(); ++it)
        stack.append(it->get());
    while (!stack.isEmpty()) {
        const TNode* node = stack.takeLast();
        if (!FIds.contains(node->Id))
            FIds.insert(node->Id, const_cast<TNode*>(node));
        for (auto it = node->Children.rbegin(); it != node->Children.rend(); ++it)
            stack.append(it->get());
    }
}

// An entry is dropped only when it points to this very node, since another folder with the same
// identity may be the one that answers for it. The recursion reads the children, so this must run
// before the node is destroyed.
void TRepositoryTreeModel::Forget(TNode* node)
{
    if (FIds.value(node->Id) == node)
        FIds.remove(node->Id);
    for (const auto& child : node->Children)
        Forget(child.get());
}

TRepositoryTreeModel::TNode* TRepositoryTreeModel::InsertNode(TNode* parent, const QString& name, const TRepositoryId& id,
                                                            const QString& rights)
{
    // The siblings are in order, so the place is found by halving.
    const auto at = std::partition_point(parent->Children.begin(), parent->Children.end(), [&](const auto& child) {
        return Before(child->Name, child->Id, name, id);
    });
    const int row = int(at - parent->Children.begin());
    auto node = std::make_unique<TNode>();
    node->Name = name;
    node->Id = id;
    node->Rights = rights;
    node->Parent = parent;
    node->Level = parent->Level + 1;
    TNode* added = node.get();
    // Qt wants the announcement before the child list changes. The end call emits the signal, so
    // the renumbering and the hash entry have to be finished before it.
    beginInsertRows(IndexOfNode(parent), row, row);
    parent->Children.insert(parent->Children.begin() + row, std::move(node));
    Renumber(parent, row);
    if (!FIds.contains(id))
        FIds.insert(id, added);
    endInsertRows();
    return added;
}

void TRepositoryTreeModel::RenameNode(TNode* node, const QString& name)
{
    TNode* parent = node->Parent;
    const int from = node->Row;
    // The new place is counted, not halved, because the node still stands among its siblings under
    // the old name.
    const int to = SortedRow(parent, name, node->Id, node);
    if (to != from) {
        const QModelIndex parentIndex = IndexOfNode(parent);
        // Qt counts the destination in the list as it is before the move. When A in A, B, C
        // becomes D, from is 0 and to is 2, but the destination passed is 3, the place after C;
        // after the erase, the insertion itself uses 2. Equal rows never get here, as Qt refuses a
        // move onto itself.
        beginMoveRows(parentIndex, from, from, parentIndex, to > from ? to + 1 : to);
        auto owned = std::move(parent->Children[size_t(from)]);
        parent->Children.erase(parent->Children.begin() + from);
        parent->Children.insert(parent->Children.begin() + to, std::move(owned));
        Renumber(parent, std::min(from, to));
        node->Name = name;
        endMoveRows();
    } else {
        node->Name = name;
    }
    const QModelIndex index = IndexOfNode(node);
    // Sent after a move as well, since a move tells views about the position but not about the new
    // text.
    Q_EMIT dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
}

void TRepositoryTreeModel::SetNodeRights(TNode* node, const QString& rights)
{
    node->Rights = rights;
    const QModelIndex index = IndexOfNode(node);
    Q_EMIT dataChanged(index, index, {RightsRole});
}

void TRepositoryTreeModel::RemoveNode(TNode* node)
{
    TNode* parent = node->Parent;
    const int row = node->Row;
    beginRemoveRows(IndexOfNode(parent), row, row);
    // Must precede the erase, which destroys the node and its whole subtree.
    Forget(node);
    parent->Children.erase(parent->Children.begin() + row);
    Renumber(parent, row);
    endRemoveRows();
}

namespace {

[[noreturn]] void RaiseMissingFolder(const TRepositoryId& id)
{
    throw Exception(QStringLiteral("资源库中没有标识为 %1/%2 的文件夹.").arg(id.Date).arg(id.Time));
}

} // namespace

void TFolderTreeEdit::Add(const TRepositoryId& parent, const QString& name, const TRepositoryId& id, const QString& rights)
{
    TRepositoryTreeModel::TNode* node = FModel.Find(parent);
    if (!node)
        RaiseMissingFolder(parent);
    FModel.InsertNode(node, name, id, rights);
}

void TFolderTreeEdit::Rename(const TRepositoryId& id, const QString& name)
{
    TRepositoryTreeModel::TNode* node = FModel.FIds.value(id);
    if (!node)
        RaiseMissingFolder(id);
    // The comparison is exact, so a change of letter case alone does go through here, unlike in
    // Merge.
    if (node->Name != name)
        FModel.RenameNode(node, name);
}

void TFolderTreeEdit::SetRights(const TRepositoryId& id, const QString& rights)
{
    TRepositoryTreeModel::TNode* node = FModel.FIds.value(id);
    if (!node)
        RaiseMissingFolder(id);
    if (node->Rights != rights)
        FModel.SetNodeRights(node, rights);
}

void TFolderTreeEdit::Remove(const TRepositoryId& id)
{
    TRepositoryTreeModel::TNode* node = FModel.FIds.value(id);
    if (!node)
        RaiseMissingFolder(id);
    FModel.RemoveNode(node);
}

// Draws identities until one is missing from FIds. The result is not entered there; that happens
// when Add inserts the node.
TRepositoryId TFolderTreeEdit::FreeId() const
{
    TRepositoryId id = NextRepositoryId();
    while (FModel.FIds.contains(id))
        id = NextRepositoryId();
    return id;
}

void TFolderTreeEdit::Load(const QList<TFolderLine>& lines)
{
    using TNode = TRepositoryTreeModel::TNode;
    FModel.beginResetModel();
    FModel.FRoot = std::make_unique<TNode>();
    FModel.FIds.clear();
    TNode* last = FModel.FRoot.get();
    for (const TFolderLine& line : lines) {
        // The nearest earlier line with a smaller level is the parent. For levels 1, 2, 3, 2 the
        // last line starts at the level 3 node, climbs past it and the first level 2 node, and
        // stops at the level 1 node. The root's level 0 ends the climb for levels from 1 up.
        TNode* parent = last;
        while (parent->Level >= line.Level)
            parent = parent->Parent;
        auto node = std::make_unique<TNode>();
        node->Name = line.Name;
        node->Id = line.Id;
        node->Rights = line.Rights;
        node->Parent = parent;
        node->Level = line.Level;
        last = node.get();
        parent->Children.push_back(std::move(node));
    }
    QList<TNode*> stack{FModel.FRoot.get()};
    while (!stack.isEmpty()) {
        TNode* node = stack.takeLast();
        // Lines may list siblings in any order, so each child list is sorted once it is complete.
        // Rows were not set while appending and are numbered right after.
        std::stable_sort(node->Children.begin(), node->Children.end(), [](const auto& a, const auto& b) {
            return Before(a->Name, a->Id, b->Name, b->Id);
        });
        TRepositoryTreeModel::Renumber(node, 0);
        for (const auto& child : node->Children)
            stack.append(child.get());
    }
    // Comes after the sorting, because the tree order decides which of several equal identities
    // gets the entry.
    FModel.Rehash();
    FModel.FLoaded = true;
    FModel.endResetModel();
}

bool TFolderTreeEdit::Merge(const QList<TFolderLine>& lines, const TRepositoryId& standing)
{
    using TNode = TRepositoryTreeModel::TNode;
    // A new number for each merge, so marks left by earlier merges, and the 0 of freshly made
    // nodes, count as not yet seen.
    const quint64 mark = ++FModel.FGeneration;
    TNode* root = FModel.FRoot.get();
    root->Mark = mark;
    TNode* current = root;
    bool rehash = false;
    for (const TFolderLine& line : lines) {
        TNode* parent = current;
        while (parent->Level >= line.Level)
            parent = parent->Parent;
        TNode* node = FModel.FIds.value(line.Id);
        // A folder found under another parent, or a second line with an identity
        // already merged, is a folder of its own.
        if (node && (node->Parent != parent || node->Mark == mark)) {
            node = nullptr;
            rehash = true;
        }
        if (node) {
            if (!SameItemName(node->Name, line.Name))
                FModel.RenameNode(node, line.Name);
            if (node->Rights != line.Rights)
                FModel.SetNodeRights(node, line.Rights);
        } else {
            node = FModel.InsertNode(parent, line.Name, line.Id, line.Rights);
        }
        // Marks the node as named by the text, which spares it from the removal below.
        node->Mark = mark;
        current = node;
    }
    // Everything the text no longer names goes, each subtree at once.
    bool vanished = false;
    // Looked up before anything is removed. An invalid or unknown `standing` leads to no removed
    // folder, so the result stays false.
    const TNode* standingNode = FModel.Find(standing);
    QList<TNode*> stack{root};
    while (!stack.isEmpty()) {
        TNode* node = stack.takeLast();
        // Runs backwards because RemoveNode takes the child out of this list and shifts those
        // after it.
        for (int i = int(node->Children.size()) - 1; i >= 0; --i) {
            TNode* child = node->Children[size_t(i)].get();
            if (child->Mark == mark) {
                stack.append(child);
                continue;
            }
            // Has to run while the child still exists. Once `vanished` is set the loop no longer
            // touches standingNode, which may by then have been destroyed with its subtree.
            for (const TNode* up = standingNode; up && !vanished; up = up->Parent)
                vanished = up == child;
            FModel.RemoveNode(child);
        }
    }
    // Comes after the removals. For a folder moved from one disk to another, InsertNode leaves the
    // entry on the old node and RemoveNode then drops it, so the new node has no entry until this
    // pass.
    if (rehash)
        FModel.Rehash();
    return vanished;
}
