/*
 * Joins a database tree and a list in one window and keeps the open windows of the same kind in
 * step. A host brackets its changes with a begin and an end call; in between, the list model's row
 * signals are passed on, so that rows and tree nodes added or deleted here are added or deleted in
 * the peers. New peer entries start blank, and PropagateRename fills them in or renames existing
 * ones. List rows go only to peers with the same tree selection, while folder nodes go to each
 * peer that has the parent node loaded.
 */
#include "desktop/repository/views/TreeListViewer.h"
#include "desktop/repository/views/CustomView.h"
#include "desktop/common/ui/ListHelpers.h"
#include "desktop/common/ui/ListView.h"
#include "desktop/shell/DatabaseTreeFrame.h"
#include "desktop/shell/Frame.h"
#include "desktop/shell/Main.h"
#include "ui_TreeListViewer.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScopeGuard>
#include <QSplitter>
#include <QTreeWidget>

namespace {

// Every open tree-list window, in the order they were opened.
QList<TFmTreeListViewer*>& OpenViewers()
{
    static QList<TFmTreeListViewer*> viewers;
    return viewers;
}

// The first row whose caption equals the text in any letter case.
QTreeWidgetItem* FindCaption(QTreeWidget* list, const QString& caption)
{
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->text(0).compare(caption, Qt::CaseInsensitive) == 0)
            return list->topLevelItem(i);
    return nullptr;
}

// The node named `name` (any letter case) below the node at parentPath, among the
// nodes already loaded. For an empty name it is the last child without text: the
// blank node an insertion appended, never the stand-in child of a database node
// whose tables are not listed yet.
QTreeWidgetItem* FindFolderNode(QTreeWidget* tree, const QString& parentPath, const QString& name)
{
    bool expand = false;
    QTreeWidgetItem* parent = FindNodeByPath(tree, parentPath, expand);
    if (!parent)
        return nullptr;
    if (name.isEmpty()) {
        for (int i = parent->childCount() - 1; i >= 0; --i)
            if (parent->child(i)->text(0).isEmpty())
                return parent->child(i);
        return nullptr;
    }
    for (int i = 0; i < parent->childCount(); ++i)
        if (parent->child(i)->text(0).compare(name, Qt::CaseInsensitive) == 0)
            return parent->child(i);
    return nullptr;
}

// Copies all contents of a row or node (texts, pictures, data values, flags, the
// has-children flag) and lets the view know they changed.
void TakeOver(QTreeWidgetItem* target, const QTreeWidgetItem* source)
{
    *target = *source;
    // The assignment copies the contents without telling the model; setFlags sends the change
    // signal, which repaints the entry and lets a list frame put the row in its new place.
    target->setFlags(source->flags());
}

}  // namespace

TFmTreeListViewer::TFmTreeListViewer(QWidget* parent) : TFmMDIChild(parent)
{
    SetupViewer();
}

TFmTreeListViewer::TFmTreeListViewer(QWidget* parent, TDeferMdi defer) : TFmMDIChild(parent, defer)
{
    SetupViewer();
}

void TFmTreeListViewer::SetupViewer()
{
    // The ui object can be a local: setupUi gives the widgets to this window, and only the
    // pointers needed later are copied out.
    Ui::TFmTreeListViewer ui;
    ui.setupUi(this);
    Splitter1 = ui.Splitter1;
    DatabaseTree = CreateDatabaseTreeFrame(Splitter1);
    TFrame* tree = DatabaseTree->Frame();
    tree->setObjectName(QStringLiteral("FmDBTree1"));
    // The tree frame is created after the list frame, so it has to be moved to the left side
    // explicitly.
    Splitter1->insertWidget(0, tree);
    FmCustomView1 = ui.FmCustomView1;
    setTabOrder(tree, FmCustomView1);
    ListView = FmCustomView1->ListView;
    TreeView = DatabaseTree->Tree();
    Splitter1->setStretchFactor(0, 0);
    Splitter1->setStretchFactor(1, 1);
    Splitter1->setSizes({193, 418});
    // Handle 1 lies between the two panes; the splitter keeps handle 0 hidden.
    Splitter1->handle(1)->setCursor(Qt::SplitHCursor);
    if (SubWindow())
        SubWindow()->resize(614, 346);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    N1 = BindCommand("N1", QStringLiteral("新建(&N)..."), "FileNewMethod");
    O1 = BindCommand("O1", QStringLiteral("打开(&O)..."), "FileOpenMethod");
    N2 = PopupMenu1->addSeparator();
    N2->setObjectName(QStringLiteral("N2"));
    C1 = BindCommand("C1", QStringLiteral("剪切(&T)"), "EditCutMethod");
    C2 = BindCommand("C2", QStringLiteral("复制(&C)"), "EditCopyMethod");
    P1 = BindCommand("P1", QStringLiteral("粘贴(&P)"), "EditPasteMethod");
    D1 = BindCommand("D1", QStringLiteral("删除(&D)"), "EditDeleteMethod");
    A1 = BindCommand("A1", QStringLiteral("全选(&A)"), "EditSelectAllMethod");
    N3 = PopupMenu1->addSeparator();
    N3->setObjectName(QStringLiteral("N3"));
    P2 = BindCommand("P2", QStringLiteral("属性(&W)..."), "ViewPropertyMethod");
    R1 = BindCommand("R1", QStringLiteral("刷新(&R)"), "ViewRefreshMethod");
    connect(PopupMenu1, &QMenu::aboutToShow, this, &TFmTreeListViewer::PopupMenu1Popup);
    ListView->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area reports the menu position in its viewport's coordinates, so the viewport does
    // the mapping.
    connect(ListView, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(ListView->viewport()->mapToGlobal(at)); });

    // The add and delete hooks: they act only between a begin and its end, and never
    // on the rows the list frame moves while it sorts.
    connect(ListView->model(), &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex& parent, int first, int last) {
                if (!parent.isValid())
                    ListRowsInserted(first, last);
            });
    // Uses the signal sent before the removal, because the row's caption must still be readable to
    // find its counterpart in the peers.
    connect(ListView->model(), &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex& parent, int first, int last) {
                if (!parent.isValid())
                    ListRowsRemoving(first, last);
            });
    OpenViewers().append(this);
}

// Leaving the list keeps other windows from updating a peer that no longer exists.
TFmTreeListViewer::~TFmTreeListViewer()
{
    OpenViewers().removeAll(this);
}

// The menu item mirrors a command of the main window: it follows the command's icon and enabled
// state, and choosing it triggers the command. Without a main window or a command of that name the
// item stays disabled.
QAction* TFmTreeListViewer::BindCommand(const char* name, const QString& caption, const char* action)
{
    QAction* item = PopupMenu1->addAction(caption);
    item->setObjectName(QString::fromLatin1(name));
    item->setEnabled(false);
    QAction* command = FmMain ? FmMain->Action(QString::fromLatin1(action)) : nullptr;
    if (!command)
        return item;
    item->setIcon(command->icon());
    item->setEnabled(command->isEnabled());
    // With the item as context, this connection ends when the item is destroyed.
    connect(command, &QAction::changed, item, [item, command] {
        item->setEnabled(command->isEnabled());
        item->setIcon(command->icon());
    });
    connect(item, &QAction::triggered, command, &QAction::trigger);
    return item;
}

void TFmTreeListViewer::FormCreate()
{
    TFmMDIChild::FormCreate();
    PeerUpdateHeld = false;
    TreeView = DatabaseTree->Tree();
    ListView = FmCustomView1->ListView;
}

// Runs just before the menu appears. The window is activated first, so that the action update
// below already finds it as the active one.
void TFmTreeListViewer::PopupMenu1Popup()
{
    if (SubWindow() && FmMain)
        FmMain->MDIClient()->setActiveSubWindow(SubWindow());
    else {
        raise();
        activateWindow();
    }
    if (FmMain)
        FmMain->UpdateActions();
}

QTreeWidgetItem* TFmTreeListViewer::GetRootNode() const
{
    return RootNodeOf(TreeView->currentItem());
}

// Gives an empty string when the current node has no root.
QString TFmTreeListViewer::GetDatabaseName() const
{
    QTreeWidgetItem* root = GetRootNode();
    return root ? DatabaseTree->GetNodeDatabaseName(root) : QString();
}

TStyledListView* TFmTreeListViewer::GetActiveListView() const
{
    return ListView;
}

// Includes this window itself as long as it is registered; Peers takes it out. The result is a
// copy, so callers do not walk the shared list while changing windows.
QList<TFmTreeListViewer*> TFmTreeListViewer::WindowsOfKind() const
{
    const QString kind = WindowKeyOf(this);
    QList<TFmTreeListViewer*> windows;
    for (TFmTreeListViewer* w : OpenViewers())
        if (WindowKeyOf(w) == kind)
            windows.append(w);
    return windows;
}

QList<TFmTreeListViewer*> TFmTreeListViewer::Peers() const
{
    QList<TFmTreeListViewer*> peers = WindowsOfKind();
    peers.removeAll(const_cast<TFmTreeListViewer*>(this));
    return peers;
}

// List rows may be copied only between windows whose trees select the same thing; otherwise the
// peer's list shows other contents.
bool TFmTreeListViewer::IsListPeer(const TFmTreeListViewer* peer) const
{
    return DatabaseTree->IsSameSelection(peer->DatabaseTree);
}

// The list frame counts its own nesting and is called each time, while the tree is frozen only on
// the step from 0 to 1.
void TFmTreeListViewer::BeginViewsUpdate()
{
    FmCustomView1->BeginUpdate();
    if (FUpdateLevel++ == 0)
        TreeView->setUpdatesEnabled(false);
}

void TFmTreeListViewer::EndViewsUpdate()
{
    // A window opened inside another window's bracket gets an end without a begin:
    // it is ignored, so the counters never go below zero.
    if (FUpdateLevel == 0)
        return;
    FmCustomView1->EndUpdate();
    if (--FUpdateLevel == 0)
        TreeView->setUpdatesEnabled(true);
}

// With hold set, the bracket stays open across inner pairs. Begin(true) freezes the windows once,
// a following Begin(false) and End(false) change nothing, and End(true) thaws them.
void TFmTreeListViewer::BeginPeerUpdate(bool hold)
{
    if (PeerUpdateHeld)
        return;
    for (TFmTreeListViewer* w : WindowsOfKind())
        w->BeginViewsUpdate();
    if (hold)
        PeerUpdateHeld = true;
}

void TFmTreeListViewer::EndPeerUpdate(bool release)
{
    // The hold is dropped before the test below, otherwise a releasing end would return without
    // thawing anything.
    if (release)
        PeerUpdateHeld = false;
    if (PeerUpdateHeld)
        return;
    for (TFmTreeListViewer* w : WindowsOfKind())
        w->EndViewsUpdate();
}

// From here to EndDeleteSync, rows deleted from this list are deleted in the peers too.
// SyncFolders is not set here: PeerItemDeletion goes by the value it already has.
void TFmTreeListViewer::BeginDeleteSync()
{
    BeginPeerUpdate(false);
    FDeleteHook = true;
}

void TFmTreeListViewer::EndDeleteSync()
{
    FDeleteHook = false;
    EndPeerUpdate(false);
}

// From here to EndInsertSync, rows added to this list are added to the peers too. The folder
// choice outlasts the end call, and deletions read it as well.
void TFmTreeListViewer::BeginInsertSync(bool withFolders)
{
    BeginPeerUpdate(false);
    SyncFolders = withFolders;
    FInsertHook = true;
}

void TFmTreeListViewer::EndInsertSync()
{
    FInsertHook = false;
    EndPeerUpdate(false);
}

// Sorting takes rows out and inserts them again; without the IsReordering test each sort would add
// blank rows to the peers.
void TFmTreeListViewer::ListRowsInserted(int first, int last)
{
    if (!FInsertHook || FmCustomView1->IsReordering())
        return;
    for (int row = first; row <= last; ++row)
        PeerItemInsert(ListView->topLevelItem(row));
}

void TFmTreeListViewer::ListRowsRemoving(int first, int last)
{
    if (!FDeleteHook || FmCustomView1->IsReordering())
        return;
    for (int row = first; row <= last; ++row)
        PeerItemDeletion(ListView->topLevelItem(row));
}

// The new row has no dependable contents yet, so the peers get blank entries. PropagateRename with
// an empty old name finds and fills them later. The peers do not pass the insertion on, as their
// own hook is off.
void TFmTreeListViewer::PeerItemInsert(QTreeWidgetItem* item)
{
    Q_UNUSED(item);
    // An empty path means that no tree nodes are added, either because folders are not synced or
    // because there is no path to add them under.
    const QString folder = SyncFolders ? NodePath(TreeView->currentItem()) : QString();
    for (TFmTreeListViewer* peer : Peers()) {
        if (IsListPeer(peer))
            new QTreeWidgetItem(peer->ListView);
        if (folder.isEmpty())
            continue;
        bool expand = false;
        if (QTreeWidgetItem* node = FindNodeByPath(peer->TreeView, folder, expand))
            new QTreeWidgetItem(node);
    }
}

// The counterpart in a peer is found by caption in any letter case. A peer that lacks the row or
// node yields null, and deleting null does nothing; deleting an item also takes it out of its
// view.
void TFmTreeListViewer::PeerItemDeletion(QTreeWidgetItem* item)
{
    const QString caption = item->text(0);
    QString parentPath;
    QTreeWidgetItem* folder = SyncFolders ? DatabaseTree->FindChildNode(caption) : nullptr;
    // Peers have node objects of their own, so the parent is handed over as a path and looked up
    // again in each tree.
    if (folder)
        parentPath = NodePath(folder->parent());
    for (TFmTreeListViewer* peer : Peers()) {
        if (IsListPeer(peer))
            delete FindCaption(peer->ListView, caption);
        if (folder)
            delete FindFolderNode(peer->TreeView, parentPath, caption);
    }
}

// Call this after the row, and for a folder its node, carry the new name. When "Sales" becomes
// "Orders", each list peer's "Sales" row takes over this row's contents, and the "Sales" node
// under the same parent takes over the folder node's. An empty old name addresses the blank
// entries of an insertion.
void TFmTreeListViewer::PropagateRename(const QString& oldName, QTreeWidgetItem* item, bool isFolder)
{
    BeginPeerUpdate(false);
    // The guard thaws the windows on every way out, including an exception.
    const auto end = qScopeGuard([this] { EndPeerUpdate(false); });
    // The folder's node already carries the new name (or is new); the peers hold it
    // under the old name (or as a blank child) below the same parent.
    QTreeWidgetItem* folder = isFolder ? DatabaseTree->FindChildNode(item->text(0)) : nullptr;
    const QString parentPath = folder ? NodePath(folder->parent()) : QString();
    for (TFmTreeListViewer* peer : Peers()) {
        if (IsListPeer(peer))
            if (QTreeWidgetItem* row = FindCaption(peer->ListView, oldName))
                TakeOver(row, item);
        if (!folder)
            continue;
        if (QTreeWidgetItem* node = FindFolderNode(peer->TreeView, parentPath, oldName)) {
            TakeOver(node, folder);
            // Only the siblings of the renamed node are sorted again. A node without a parent
            // stays where it is.
            if (node->parent())
                node->parent()->sortChildren(0, Qt::AscendingOrder);
        }
    }
}
