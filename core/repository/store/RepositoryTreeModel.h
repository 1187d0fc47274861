#pragma once
#include "core/repository/store/FolderTreeText.h"
#include "core/repository/store/RepositoryId.h"

#include <QAbstractItemModel>
#include <QHash>
#include <QStringList>
#include <memory>
#include <vector>

// The virtual disks and folders of one database, as every window of that database
// shows them: one model per database (TRepository::Model), so windows on the same
// database mirror each other by following its signals. The invisible root stands
// for the database; its rows are the disks, their descendants the folders, siblings
// always in alphabetical order. One column: the name (display and edit role).
//
// The model only changes through the repository that owns it, which keeps it equal
// to the stored folder tree: its own changes (new folder, rename, rights, paste,
// delete) and those of other users that a reload merges in arrive as ordinary row
// insertions, removals, moves (a rename that changes the order) and data changes.
class TRepositoryTreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    enum TRole {
        IdRole = Qt::UserRole + 1,  // TRepositoryId
        LevelRole,                  // 1 a disk, 2 and more a folder
        RightsRole,                 // the folder's rights text ("groups|roles")
    };

    explicit TRepositoryTreeModel(QObject* parent = nullptr);
    ~TRepositoryTreeModel() override;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Whether the stored tree has been read; before that the model has no rows.
    bool IsLoaded() const { return FLoaded; }

    // Lookups by identity. An invalid identity stands for the database itself.
    bool Contains(const TRepositoryId& id) const;
    QModelIndex IndexOf(const TRepositoryId& id) const;
    TRepositoryId IdOf(const QModelIndex& index) const;
    QString NameOf(const TRepositoryId& id) const;
    QString RightsOf(const TRepositoryId& id) const;
    int LevelOf(const TRepositoryId& id) const;  // 0 for the database
    TRepositoryId ParentOf(const TRepositoryId& id) const;
    QList<TRepositoryId> ChildrenOf(const TRepositoryId& id) const;
    // The folder and everything below it, in pre-order (the folder first).
    QList<TRepositoryId> SubtreeOf(const TRepositoryId& id) const;
    bool IsInside(const TRepositoryId& id, const TRepositoryId& ancestor) const;
    // The child of that name (letter case of Latin letters ignored), or invalid.
    TRepositoryId ChildNamed(const TRepositoryId& parent, const QString& name) const;
    // The disk or folder of the segments (disk, folders), or invalid.
    TRepositoryId FindPath(const QStringList& segments) const;
    // "disk\folder\...": the names from the disk down; empty for the database.
    QString PathOf(const TRepositoryId& id) const;
    // The stored form of the whole tree, in pre-order.
    QList<TFolderLine> Lines() const;

private:
    friend class TFolderTreeEdit;
    struct TNode {
        QString Name;
        TRepositoryId Id;
        QString Rights;
        TNode* Parent = nullptr;
        int Row = 0;
        int Level = 0;
        quint64 Mark = 0;
        std::vector<std::unique_ptr<TNode>> Children;
    };
    TNode* Find(const TRepositoryId& id) const;
    QModelIndex IndexOfNode(const TNode* node) const;
    static int SortedRow(const TNode* parent, const QString& name, const TRepositoryId& id, const TNode* skip);
    static void Renumber(TNode* parent, int from);
    void Forget(TNode* node);
    void Rehash();
    TNode* InsertNode(TNode* parent, const QString& name, const TRepositoryId& id, const QString& rights);
    void RenameNode(TNode* node, const QString& name);
    void SetNodeRights(TNode* node, const QString& rights);
    void RemoveNode(TNode* node);

    std::unique_ptr<TNode> FRoot;
    QHash<TRepositoryId, TNode*> FIds;
    bool FLoaded = false;
    quint64 FGeneration = 0;
};

// The changes a repository makes to its model. Each keeps the siblings in order and
// tells the views through the model's signals.
class TFolderTreeEdit {
public:
    explicit TFolderTreeEdit(TRepositoryTreeModel& model) : FModel(model) {}
    const TRepositoryTreeModel& Tree() const { return FModel; }

    void Add(const TRepositoryId& parent, const QString& name, const TRepositoryId& id, const QString& rights = QString());
    void Rename(const TRepositoryId& id, const QString& name);
    void SetRights(const TRepositoryId& id, const QString& rights);
    void Remove(const TRepositoryId& id);
    // A fresh identity that no disk or folder of the tree has.
    TRepositoryId FreeId() const;

    // Replaces the whole tree (its first reading).
    void Load(const QList<TFolderLine>& lines);
    // Merges a stored tree read again: folders found by identity take its names (a
    // change of letter case alone is not taken over) and rights, new ones are added,
    // those it no longer names are removed with their subtrees. True when `standing`
    // (a folder a caller works in) or one of its ancestors was removed.
    bool Merge(const QList<TFolderLine>& lines, const TRepositoryId& standing);

private:
    TRepositoryTreeModel& FModel;
};
