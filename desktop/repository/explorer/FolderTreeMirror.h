#pragma once
#include "core/repository/store/RepositoryId.h"

#include <QHash>
#include <QList>
#include <QObject>

class QModelIndex;
class QTreeWidgetItem;
class TRepository;

// The disks and folders of one database as the nodes below its node in a window's
// tree, kept equal to the repository's folder model. Every window of a database
// follows that one model, so a folder made, renamed or deleted through any window,
// or merged in from another user's stored tree, shows in all of them at once.
//
// Nodes carry their identity (IdRole) and stay in the model's order (alphabetical
// without regard to case); disks show the disk picture, folders the folder picture,
// open while selected. A folder's name may be edited in place; a disk's may not.
// When the selected node goes with a deleted folder, its nearest remaining ancestor
// is selected first.
class TFolderTreeMirror : public QObject {
    Q_OBJECT
public:
    enum { IdRole = Qt::UserRole + 16 };

    TFolderTreeMirror(QTreeWidgetItem* databaseNode, TRepository& repository, QObject* parent = nullptr);
    ~TFolderTreeMirror() override;

    TRepository& Repository() const { return FRepository; }
    QTreeWidgetItem* DatabaseNode() const { return FDatabaseNode; }
    // The node of a disk or folder, the database node for an invalid identity; none
    // when the tree has no such node.
    QTreeWidgetItem* NodeOf(const TRepositoryId& id) const;
    // A node's identity; invalid for a database node or any other item.
    static TRepositoryId IdOf(const QTreeWidgetItem* node);

private:
    QTreeWidgetItem* NodeOfIndex(const QModelIndex& index) const;
    QTreeWidgetItem* MakeNode(const QModelIndex& index);
    void Build();
    void RowsInserted(const QModelIndex& parent, int first, int last);
    void RowsAboutToBeRemoved(const QModelIndex& parent, int first, int last);
    void RowsRemoved();
    void DataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight);
    void Resort(const QModelIndex& parent);
    void Forget(QTreeWidgetItem* node);

    QTreeWidgetItem* FDatabaseNode;
    TRepository& FRepository;
    QHash<TRepositoryId, QTreeWidgetItem*> FNodes;
    QList<QTreeWidgetItem*> FLeaving;  // nodes whose folders are being removed
};
