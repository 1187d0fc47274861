#pragma once
#include "core/repository/store/RepositoryRows.h"
#include "core/repository/store/RepositoryTreeModel.h"

#include <QHash>
#include <QObject>
#include <QPair>
#include <functional>
#include <optional>

// The repository of one database: its folder tree model, shared by every window of
// that database, and the operations on its disks, folders and documents. All of it
// works on the tree as stored: every change of the tree first reads the stored tree
// again and merges it (so changes of other users and programs show up), then changes
// the model and stores the whole text only where the stored text is still the one
// merged; when another writer came first it merges again and repeats the change. A
// folder another user created meanwhile is therefore never lost.
//
// Document rows are written one statement at a time, so a program that dies in the
// middle leaves every row and the tree either as they were or as they became. A
// store checks afterwards that its folder still exists and that no second row of
// its name appeared, and undoes or redoes its own row where it did. A statement on
// a row looked up before names it by its identity, folder and name as read, so a
// row that changed meanwhile is looked up again rather than another one reached.
//
// Windows follow the model's signals for disks and folders and the signals below for
// the documents of the folders they list. The object lives on the thread that made
// it (the database connection does).
class TRepository : public QObject {
    Q_OBJECT
public:
    explicit TRepository(const QString& alias, QObject* parent = nullptr);
    ~TRepository() override;

    const QString& DatabaseName() const { return FRows.Alias(); }
    TRepositoryTreeModel* Model() const { return FModel; }
    const TRepositoryRows& Rows() const { return FRows; }

    // Reads the stored tree the first time; a database without one gets the three
    // disks "虚拟磁盘(C)", "(D)" and "(E)", stored at once. Documents no disk or
    // folder of a stored tree holds (left by a copy or folder delete that died in
    // the middle) are removed then (TRepositoryRows::RemoveUnreachable). Later calls
    // do nothing.
    void Load();
    // Reads the stored tree again and merges it into the model. An empty or missing
    // stored text merges nothing. When `standing` (the folder a window or command is
    // in) or one of its ancestors vanished, the merge completes and then raises
    // "[%s] 已经被另一用户删除或改名." with its name as it was.
    void Reload(const TRepositoryId& standing = TRepositoryId());
    // Reload (with `standing`), change, store; again while another writer comes
    // first. `change` may run several times and must only act on the edit.
    void ChangeFolderTree(const std::function<void(TFolderTreeEdit&)>& change,
                          const TRepositoryId& standing = TRepositoryId());

    // A new folder in a disk or folder, named `name` or, when empty, "新建", 新建1, ...
    // free among its documents and folders. Gives its identity.
    TRepositoryId NewFolder(const TRepositoryId& parent, const QString& name = QString());
    // A folder's new name; a disk keeps its name. "名称 [%s] 不能重复." when a sibling
    // folder has it (a change of letter case alone is allowed).
    void RenameFolder(const TRepositoryId& folder, const QString& name);
    // The folder's rights text: groups joined by ",", "|", roles joined by ",".
    void SetFolderRights(const TRepositoryId& folder, const QString& rights);

    // The first of name, stem1.ext, stem2.ext, ... (split at the first ".") that no
    // document or sub-folder of the folder has; "新建" for an empty name.
    QString MakeUniqueName(const TRepositoryId& folder, const QString& name) const;

    QList<TDocumentEntry> ListDocuments(const TRepositoryId& folder) const;
    // The content of the document; "[path] 没有找到." when the folder holds none. The
    // identity of the store it came from is read with it, and known from then on.
    QByteArray LoadDocument(const TRepositoryId& folder, const QString& name, const QString& path) const;
    // The identity of the document as this object last read or stored it; invalid
    // when it has done neither.
    TRepositoryId KnownVersion(const TRepositoryId& folder, const QString& name) const;
    // The identity of the document of that name now; invalid when there is none.
    TRepositoryId CurrentVersion(const TRepositoryId& folder, const QString& name) const;
    // The same content read in pieces as they are asked for (see
    // TRepositoryRows::NamedContentStream).
    std::unique_ptr<QIODevice> OpenDocument(const TRepositoryId& folder, const QString& name, const QString& path) const;
    // Stores the whole content as the document of that name, with a new identity. An
    // existing document of the name (any letter case) is overwritten and keeps its
    // spelling and its A5 and A6; with newName the document gets a free name made
    // from `name` instead. Returns what the lists show.
    TDocumentEntry StoreDocument(const TRepositoryId& folder, const QString& name, const QByteArray& content, bool newName);
    // The same with the content read from a device in pieces (TDocumentContent).
    TDocumentEntry StoreDocument(const TRepositoryId& folder, const QString& name, TDocumentContent& content, bool newName);
    // Stores the content as the document of that name only while the stored one is
    // still the one of identity `expected` (invalid: while there is none), checked in
    // the same step as the write; nothing when another store came first.
    std::optional<TDocumentEntry> StoreDocumentAt(const TRepositoryId& folder, const QString& name,
                                                  const QByteArray& content, const TRepositoryId& expected);
    // A copy of a row, as a new document of the folder with a fresh identity: under
    // its own name, or with `freeName` under the first free name made from it. A
    // name the rules refuse raises "名称 [%s] 非法." (it may come from another
    // program's database).
    TDocumentEntry AddDocumentCopy(const TDocumentRow& source, const TRepositoryId& folder, bool freeName);
    // A document's new name: its identity and content stay. "名称 [%s] 不能重复." when
    // a document or sub-folder of the folder has it.
    void RenameDocument(const TRepositoryId& folder, const QString& oldName, const QString& newName);
    // The number by which the web extension finds a document (null when it has none),
    // and setting it (null clears it); "[%s] 已经被另一用户删除或改名." when the
    // document is gone.
    QVariant DocumentNumber(const TRepositoryId& folder, const QString& name) const;
    void SetDocumentNumber(const TRepositoryId& folder, const QString& name, const QVariant& number);
    // Deletes the document of that name (nothing when there is none).
    void DeleteDocument(const TRepositoryId& folder, const QString& name);
    // Deletes the documents held by these disks or folders (already out of the tree).
    void DeleteFolderRows(const TRepositoryId& folder);

Q_SIGNALS:
    // A document was added to a folder, or overwritten (then `replaced` is the
    // identity it had; it is invalid for a new document).
    void DocumentStored(const TRepositoryId& folder, const TDocumentEntry& entry, const TRepositoryId& replaced);
    // A document's new name; `oldName` is its name as it was stored.
    void DocumentRenamed(const TRepositoryId& folder, const TRepositoryId& id, const QString& oldName, const QString& newName);
    // Documents deleted from a folder, with the names they had.
    void DocumentsRemoved(const TRepositoryId& folder, const QList<TDocumentEntry>& removed);

private:
    std::optional<TDocumentEntry> Put(const TRepositoryId& folder, const QString& name, TDocumentContent& content,
                                      bool newName, const TRepositoryId* expected);
    void Know(const TRepositoryId& folder, const QString& name, const TRepositoryId& version) const;
    void Merge(const TRepositoryRows::TTreeRow& row, const TRepositoryId& standing);
    TRepositoryId ValidFolder(const TRepositoryId& folder) const;
    bool YieldsToTwin(const TRepositoryId& folder, const QString& name, const TRepositoryId& id) const;
    void ConfirmFolder(const TRepositoryId& folder, const TDocumentEntry& written);

    TRepositoryRows FRows;
    TRepositoryTreeModel* FModel;
    TRepositoryRows::TTreeRow FStored;
    // The identity of each document as last read or stored here, by folder and
    // upper-cased name.
    mutable QHash<QPair<TRepositoryId, QString>, TRepositoryId> FKnown;
};
