/*
 * Repeats every change of the repository's folder model on the nodes below one database node of a
 * window's tree. The constructor connects to the model's signals and builds once; later inserts,
 * removals, renames and moves touch only the branch concerned, while a reset or layout change
 * rebuilds all of it. The handlers find nodes through FNodes, so a node is entered there when made
 * and dropped before it is deleted. A removal takes two steps: nodes are collected while the model
 * still has the rows and deleted once it has let them go.
 */
#include "desktop/repository/explorer/FolderTreeMirror.h"
#include "core/repository/store/ItemNames.h"
#include "core/repository/store/Repository.h"
#include "desktop/shell/ImageList.h"

#include <QTreeWidget>

namespace {

// Pictures of the shared image list.
constexpr int DiskImage = 158;
constexpr int FolderImage = 48;
constexpr int OpenFolderImage = 49;

const QIcon& DiskIcon()
{
    // Made at the first call and shared by all disk nodes: a pixmap needs a running application,
    // which a plain global would not yet have.
    static const QIcon icon = ImageList1Icon(DiskImage);
    return icon;
}

const QIcon& FolderIcon()
{
    // The open picture joins the same icon as its Selected mode, so the view swaps the pictures by
    // itself and no handler has to follow the selection.
    static const QIcon icon = [] {
        QIcon both = ImageList1Icon(FolderImage);
        for (const QSize& size : ImageList1Icon(OpenFolderImage).availableSizes())
            both.addPixmap(ImageList1Icon(OpenFolderImage).pixmap(size), QIcon::Selected);
        return both;
    }();
    return icon;
}

// A disk or folder node: siblings sort as the model sorts them.
class TFolderNode : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    bool operator<(const QTreeWidgetItem& other) const override
    {
        const int order = CompareItemNames(text(0), other.text(0));
        // Names that compare equal are ordered by identity, so such siblings keep a fixed order
        // from one sort to the next.
        return order != 0 ? order < 0 : TFolderTreeMirror::IdOf(this) < TFolderTreeMirror::IdOf(&other);
    }
};

// A node counts as inside itself. A null node is inside nothing, so callers may pass the tree's
// current item unchecked.
bool IsInside(const QTreeWidgetItem* node, const QTreeWidgetItem* ancestor)
{
    for (; node; node = node->parent())
        if (node == ancestor)
            return true;
    return false;
}

} // namespace

TFolderTreeMirror::TFolderTreeMirror(QTreeWidgetItem* databaseNode, TRepository& repository, QObject* parent)
    : QObject(parent), FDatabaseNode(databaseNode), FRepository(repository)
{
    const TRepositoryTreeModel* model = FRepository.Model();
    connect(model, &QAbstractItemModel::rowsInserted, this, &TFolderTreeMirror::RowsInserted);
    connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this, &TFolderTreeMirror::RowsAboutToBeRemoved);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &TFolderTreeMirror::RowsRemoved);
    connect(model, &QAbstractItemModel::dataChanged, this, &TFolderTreeMirror::DataChanged);
    // The row numbers of a move are not used: siblings are put in order by TFolderNode's own
    // comparison. A move within one parent sorts once.
    connect(model, &QAbstractItemModel::rowsMoved, this,
            [this](const QModelIndex& from, int, int, const QModelIndex& to) {
                Resort(from);
                if (to != from)
                    Resort(to);
            });
    connect(model, &QAbstractItemModel::modelReset, this, &TFolderTreeMirror::Build);
    connect(model, &QAbstractItemModel::layoutChanged, this, &TFolderTreeMirror::Build);
    Build();
}

TFolderTreeMirror::~TFolderTreeMirror() = default;

TRepositoryId TFolderTreeMirror::IdOf(const QTreeWidgetItem* node)
{
    const QVariant id = node ? node->data(0, IdRole) : QVariant();
    return id.isValid() ? id.value<TRepositoryId>() : TRepositoryId();
}

QTreeWidgetItem* TFolderTreeMirror::NodeOf(const TRepositoryId& id) const
{
    return id.IsValid() ? FNodes.value(id) : FDatabaseNode;
}

// An index without a valid identity, such as the model's root, leads to the database node.
QTreeWidgetItem* TFolderTreeMirror::NodeOfIndex(const QModelIndex& index) const
{
    return NodeOf(FRepository.Model()->IdOf(index));
}

// Makes the node of a row with its whole subtree and enters each node in FNodes. The result has no
// parent yet: the caller must insert it, and the tree owns it from then on.
QTreeWidgetItem* TFolderTreeMirror::MakeNode(const QModelIndex& index)
{
    const TRepositoryTreeModel* model = FRepository.Model();
    const TRepositoryId id = model->IdOf(index);
    auto* node = new TFolderNode(QStringList{model->NameOf(id)});
    node->setData(0, IdRole, QVariant::fromValue(id));
    const bool disk = model->LevelOf(id) == 1;
    node->setIcon(0, disk ? DiskIcon() : FolderIcon());
    node->setFlags(disk ? node->flags() & ~Qt::ItemIsEditable : node->flags() | Qt::ItemIsEditable);
    FNodes.insert(id, node);
    QList<QTreeWidgetItem*> children;
    for (int row = 0; row < model->rowCount(index); ++row)
        children.append(MakeNode(model->index(row, 0, index)));
    node->addChildren(children);
    return node;
}

void TFolderTreeMirror::Build()
{
    QTreeWidget* tree = FDatabaseNode->treeWidget();
    // The identity is kept, not the node, because the rebuild replaces every node of the branch.
    const TRepositoryId current = tree && IsInside(tree->currentItem(), FDatabaseNode) ? IdOf(tree->currentItem()) : TRepositoryId();
    // The current item leaves the branch first; otherwise the tree would choose a new one by
    // itself while the nodes are taken out.
    if (tree && IsInside(tree->currentItem(), FDatabaseNode) && tree->currentItem() != FDatabaseNode)
        tree->setCurrentItem(FDatabaseNode);
    const QList<QTreeWidgetItem*> old = FDatabaseNode->takeChildren();
    // Emptied before the nodes are deleted, so no lookup can return one that is gone.
    FNodes.clear();
    qDeleteAll(old);
    QList<QTreeWidgetItem*> disks;
    const TRepositoryTreeModel* model = FRepository.Model();
    for (int row = 0; row < model->rowCount(); ++row)
        disks.append(MakeNode(model->index(row, 0)));
    FDatabaseNode->addChildren(disks);
    // A folder that no longer exists has no node, and the database node stays current. The
    // validity check matters because NodeOf answers an invalid identity with the database node.
    if (QTreeWidgetItem* again = current.IsValid() ? NodeOf(current) : nullptr)
        tree->setCurrentItem(again);
}

void TFolderTreeMirror::RowsInserted(const QModelIndex& parent, int first, int last)
{
    QTreeWidgetItem* parentNode = NodeOfIndex(parent);
    if (!parentNode)
        return;
    const TRepositoryTreeModel* model = FRepository.Model();
    for (int row = first; row <= last; ++row) {
        const QModelIndex index = model->index(row, 0, parent);
        // MakeNode brings a whole subtree, so a folder inside it may already have its node when
        // its own signal arrives; it is not made twice. The position is capped at the child count
        // because insertChild ignores an index beyond it.
        if (!FNodes.contains(model->IdOf(index)))
            parentNode->insertChild(qMin(row, parentNode->childCount()), MakeNode(index));
    }
}

// Only collects: once the rows are gone, their indexes no longer lead to these folders.
void TFolderTreeMirror::RowsAboutToBeRemoved(const QModelIndex& parent, int first, int last)
{
    const TRepositoryTreeModel* model = FRepository.Model();
    for (int row = first; row <= last; ++row)
        if (QTreeWidgetItem* node = NodeOfIndex(model->index(row, 0, parent)))
            FLeaving.append(node);
}

void TFolderTreeMirror::RowsRemoved()
{
    // The model no longer holds the folders: a window that stood in one moves to the
    // nearest folder that stays before the nodes go.
    const QList<QTreeWidgetItem*> leaving = std::exchange(FLeaving, {});
    QTreeWidget* tree = FDatabaseNode->treeWidget();
    for (QTreeWidgetItem* node : leaving)
        if (tree && IsInside(tree->currentItem(), node))
            tree->setCurrentItem(node->parent());
    // Deleting starts only after the selection has left all these nodes. Forget needs the node and
    // its children alive, since it reads their identities.
    for (QTreeWidgetItem* node : leaving) {
        Forget(node);
        delete node;
    }
}

void TFolderTreeMirror::Forget(QTreeWidgetItem* node)
{
    FNodes.remove(IdOf(node));
    for (int i = 0; i < node->childCount(); ++i)
        Forget(node->child(i));
}

void TFolderTreeMirror::DataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight)
{
    const TRepositoryTreeModel* model = FRepository.Model();
    for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
        const TRepositoryId id = model->IdOf(model->index(row, 0, topLeft.parent()));
        // Without the validity check, a row with no identity would rename the database node.
        if (QTreeWidgetItem* node = NodeOf(id); node && id.IsValid())
            node->setText(0, model->NameOf(id));
    }
    // Sorted once, after all the new names are set, since a new name may belong elsewhere among
    // its siblings.
    Resort(topLeft.parent());
}

void TFolderTreeMirror::Resort(const QModelIndex& parent)
{
    if (QTreeWidgetItem* node = NodeOfIndex(parent))
        node->sortChildren(0, Qt::AscendingOrder);
}
