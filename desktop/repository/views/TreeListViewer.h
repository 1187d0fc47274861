#pragma once
#include "desktop/shell/MDIChild.h"

class QAction;
class QMenu;
class QSplitter;
class QTreeWidget;
class QTreeWidgetItem;
class TDatabaseTreeFrame;
class TFmCustomView;
class TListView;
class TStyledListView;

// The base of the Explorer-style MDI windows: the database tree on the left (made by
// the tree the schema subsystem installs, see desktop/shell/DatabaseTreeFrame.h), the list
// frame on the right and a context menu of the main window's commands.
//
// Several windows of one kind (WindowKeyOf) may be open at once, each with its own
// tree and list. A window mirrors its changes into the others at once, without
// reading anything again, through the bracket operations below: list rows go to
// the peers whose tree shows the same selection (IsSameSelection of the tree frame,
// made stricter by its Tag), folder nodes to every peer that holds the same
// node path. The base knows nothing of what rows mean; descendants wrap their own
// changes:
//   add     BeginInsertSync(folders); add one row; EndInsertSync(); fill the row;
//           PropagateRename("", row, folders)
//   rename  keep the old caption; change the row; PropagateRename(old, row, folder)
//   delete  BeginDeleteSync(); delete the rows; EndDeleteSync() (also on errors)
//   batch   BeginPeerUpdate(true) ... EndPeerUpdate(true) around many of these.
//
// A descendant's constructor ends with RunCreateHandler(); its published FormCreate
// calls TFmTreeListViewer::FormCreate() first, then sets up the tree frame.
class TFmTreeListViewer : public TFmMDIChild {
    Q_OBJECT
public:
    explicit TFmTreeListViewer(QWidget* parent = nullptr);
    ~TFmTreeListViewer() override;

    QSplitter* Splitter1 = nullptr;
    // The tree frame, named "FmDBTree1"; a window that drives the tree itself takes
    // it as the frame class the schema subsystem installed.
    TDatabaseTreeFrame* DatabaseTree = nullptr;
    TFmCustomView* FmCustomView1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction *N1 = nullptr, *O1 = nullptr, *N2 = nullptr, *C1 = nullptr, *C2 = nullptr, *P1 = nullptr,
            *D1 = nullptr, *A1 = nullptr, *N3 = nullptr, *P2 = nullptr, *R1 = nullptr;
    // The add and delete hooks also act on the folder nodes of the trees.
    bool SyncFolders = false;
    // BeginPeerUpdate(true) holds the peers' update until EndPeerUpdate(true).
    bool PeerUpdateHeld = false;
    TListView* ListView = nullptr;
    QTreeWidget* TreeView = nullptr;

    Q_INVOKABLE void FormCreate();
    Q_INVOKABLE void PopupMenu1Popup();

    // The top-level node above the tree's selection, and its database (alias) name;
    // none and empty without a selection.
    QTreeWidgetItem* GetRootNode() const;
    QString GetDatabaseName() const;
    TStyledListView* GetActiveListView() const override;

    void BeginPeerUpdate(bool hold);
    void EndPeerUpdate(bool release);
    void BeginDeleteSync();
    void EndDeleteSync();
    void BeginInsertSync(bool withFolders);
    void EndInsertSync();
    void PropagateRename(const QString& oldName, QTreeWidgetItem* item, bool isFolder);

    // The other open windows of this window's kind, in the order they were opened;
    // and whether a peer's tree shows the same selection as this window's.
    QList<TFmTreeListViewer*> Peers() const;
    bool IsListPeer(const TFmTreeListViewer* peer) const;
    // How many updates of the list and tree are open (0: they repaint).
    int PeerUpdateLevel() const { return FUpdateLevel; }

protected:
    // A window kept out of the MDI area: a descendant shown as a modal dialog.
    TFmTreeListViewer(QWidget* parent, TDeferMdi);
    // A context-menu item that runs the main window's action of that name, with its
    // enabled state and picture.
    QAction* BindCommand(const char* name, const QString& caption, const char* action);

private:
    void SetupViewer();
    QList<TFmTreeListViewer*> WindowsOfKind() const;
    void BeginViewsUpdate();
    void EndViewsUpdate();
    void PeerItemInsert(QTreeWidgetItem* item);
    void PeerItemDeletion(QTreeWidgetItem* item);
    void ListRowsInserted(int first, int last);
    void ListRowsRemoving(int first, int last);

    bool FInsertHook = false;
    bool FDeleteHook = false;
    int FUpdateLevel = 0;
};
