/*
 * Shows databases with their disks and folders in a tree and the contents of the selected node in
 * a list. A database node starts with a placeholder child; expanding it calls LoadFolderTree,
 * which opens the repository and puts a TFolderTreeMirror below the node, kept in FMirrors. A
 * selection change runs through TreeViewChange to ListFolder, which notes the listed repository
 * and folder and fills the list model. GotoPath turns an address into a tree node and leaves the
 * rest to that selection change. Creating a document or folder reloads the folder tree first, so
 * that a folder deleted elsewhere is noticed before anything is stored.
 */
#include "desktop/repository/explorer/OrganEditor.h"
#include "desktop/repository/explorer/OrganColumns.h"
#include "desktop/repository/explorer/CaptionEditDelegate.h"
#include "desktop/repository/explorer/FolderTreeMirror.h"
#include "desktop/repository/explorer/OrganFinder.h"
#include "desktop/repository/explorer/OrganListModel.h"
#include "desktop/repository/explorer/OrganListView.h"
#include "core/repository/store/Repository.h"
#include "core/repository/store/RepositoryStore.h"
#include "desktop/repository/views/CustomView.h"
#include "core/common/constants/SharedConstants.h"
#include "core/common/settings/OptionSet.h"
#include "desktop/common/ui/ListHelpers.h"
#include "core/common/db/TaskScope.h"
#include "platform/base/Exception.h"
#include "platform/base/Format.h"
#include "desktop/schema/tree/DBTree.h"
#include "desktop/shell/CommandTable.h"
#include "desktop/shell/FormRegistry.h"
#include "desktop/shell/Guarded.h"
#include "desktop/shell/ImageList.h"
#include "desktop/shell/dialogset/DialogSet.h"
#include "desktop/shell/dialogset/DocumentOpeners.h"
#include "ui_OrganEditor.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScopeGuard>
#include <QSplitter>
#include <QToolButton>

namespace {

using W = TFmOrganEditor;
// BindCommand in BuildPopupMenu uses these names with "OrganEditor" in front, as
// "OrganEditorRename" for "Rename", so both places must change together. ViewConsole passes null
// where the others give their enabled check and adds a checked state.
[[maybe_unused]] const TCommandsOf<TFmOrganEditor> OrganEditorCommands{
    {"OpenMethod", &W::OpenMethod, &W::GetOpenMethodEnabled},
    {"NewMethod", &W::NewMethod, &W::GetNewMethodEnabled},
    {"NewFolder", &W::NewFolder, &W::GetNewFolderEnabled},
    {"FindMethod", &W::FindMethod, &W::GetFindMethodEnabled},
    {"RefreshMethod", &W::RefreshMethod, &W::GetRefreshMethodEnabled},
    {"PropertyMethod", &W::PropertyMethod, &W::GetPropertyMethodEnabled},
    {"ShellOpen", &W::ShellOpen, &W::GetShellOpenEnabled},
    {"EditOrder", &W::EditOrder, &W::GetEditOrderEnabled},
    {"EditText", &W::EditText, &W::GetEditTextEnabled},
    {"CutMethod", &W::CutMethod, &W::GetCutMethodEnabled},
    {"CopyMethod", &W::CopyMethod, &W::GetCopyMethodEnabled},
    {"PasteMethod", &W::PasteMethod, &W::GetPasteMethodEnabled},
    {"DeleteMethod", &W::DeleteMethod, &W::GetDeleteMethodEnabled},
    {"Rename", &W::Rename, &W::GetRenameEnabled},
    {"PumpInOrders", &W::PumpInOrders, &W::GetPumpInOrdersEnabled},
    {"PumpInFolders", &W::PumpInFolders, &W::GetPumpInFoldersEnabled},
    {"PumpOutOrders", &W::PumpOutOrders, &W::GetPumpOutOrdersEnabled},
    {"ViewConsole", &W::ViewConsole, nullptr, &W::GetViewConsoleChecked},
};

// The stand-in child of a database node whose folder tree is not read yet.
constexpr int PlaceholderRole = Qt::UserRole + 17;


// Null is accepted, so the first child of a childless node can be passed directly.
bool IsPlaceholder(const QTreeWidgetItem* node)
{
    return node && node->data(0, PlaceholderRole).toBool();
}

// Counts the ancestors: 0 for a database, 1 for a disk, 2 and more for folders. Null also gives 0,
// which is why CurrentLevel answers -1 itself when nothing is selected.
int LevelOf(const QTreeWidgetItem* node)
{
    int level = 0;
    for (const QTreeWidgetItem* p = node ? node->parent() : nullptr; p; p = p->parent())
        ++level;
    return level;
}

} // namespace

TFmOrganEditor::TFmOrganEditor(QWidget* parent) : TFmTreeListViewer(parent)
{
    SetupEditor();
    RunCreateHandler();
}

// Only sets up the widgets: the create handler still has to be run by whoever constructs the
// window this way.
TFmOrganEditor::TFmOrganEditor(QWidget* parent, TDeferMdi defer) : TFmTreeListViewer(parent, defer)
{
    SetupEditor();
}

TFmOrganEditor::~TFmOrganEditor()
{
    // An exception that leaves a destructor ends the program, so the handler runs guarded.
    RunGuarded([this] { FormDestroy(); });
}

QString TFmOrganEditor::GetKindName() const
{
    return QStringLiteral("QM__ORDER");
}

TFmDBTree* TFmOrganEditor::DBTree() const
{
    return FmDBTree1;
}

void TFmOrganEditor::SetupEditor()
{
    setWindowTitle(QStringLiteral("资源管理器"));
    // Wide enough for the tree pane and the four columns at their usual widths.
    if (SubWindow())
        SubWindow()->resize(780, 400);
    else
        resize(780, 400);

    Panel1 = new QWidget(this);
    Ui::TFmOrganEditorAddressBar bar;
    bar.setupUi(Panel1);
    SpeedButton1 = bar.SpeedButton1;
    AddressCombo = bar.AddressCombo;
    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The splitter moves from the base's layout into a column below the address bar, where its
    // stretch of 1 gives it all remaining height. The cast below requires the window's own layout
    // to be a box layout.
    layout()->removeWidget(Splitter1);
    column->addWidget(Panel1);
    column->addWidget(Splitter1, 1);
    static_cast<QBoxLayout*>(layout())->addLayout(column);
    connect(SpeedButton1, &QToolButton::clicked, this, Guarded([this] { GotoBtnClick(); }));
    // This signal comes only from a choice by the user, not from setEditText, so showing the
    // current path in the box does not start another jump.
    connect(AddressCombo, &QComboBox::activated, this,
            Guarded([this](int index) { GotoPath(AddressCombo->itemText(index), true); }));
    AddressCombo->lineEdit()->installEventFilter(this);

    BuildPopupMenu();

    SetupList();

    // The tree: folder names are edited in place; its menu is the window's.
    TreeView->setEditTriggers(QAbstractItemView::SelectedClicked);
    // The delegate reports an index, which NodeAt turns into a node. When no node is found there,
    // the edit is dropped.
    TreeView->setItemDelegate(new TCaptionEditDelegate([this](const QPersistentModelIndex& at, const QString& text) {
        RunGuarded([&] {
            if (QTreeWidgetItem* node = NodeAt(at))
                FmDBTree1TreeViewEdited(node, text);
        });
    }, TreeView));
    // Removes every receiver of this signal, including any the base class connected; otherwise a
    // right click could open a second menu.
    disconnect(TreeView, &QWidget::customContextMenuRequested, nullptr, nullptr);
    connect(TreeView, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // The clicked node becomes current before the menu opens, because the commands act on the
        // current node. A click on empty space keeps the old one.
        if (QTreeWidgetItem* node = TreeView->itemAt(at))
            TreeView->setCurrentItem(node);
        // Several commands ask whether the tree or the list has the focus, so it must be here
        // before the menu shows which are enabled.
        TreeView->setFocus();
        PopupMenu1->popup(TreeView->viewport()->mapToGlobal(at));
    });
    connect(TreeView, &QTreeWidget::itemExpanded, this, Guarded([this](QTreeWidgetItem* node) {
        // Only a database whose placeholder is still in place needs loading; after that its
        // children are real nodes.
        if (node->parent() || !IsPlaceholder(node->child(0)))
            return;
        bool loaded = false;
        // Also runs when loading raises. The node closes again, and expanding it once more makes a
        // new attempt.
        const auto refuse = qScopeGuard([&] {
            if (!loaded)
                TreeView->collapseItem(node);
        });
        loaded = LoadFolderTree(node);
    }));
    TreeView->installEventFilter(this);
}

void TFmOrganEditor::BuildPopupMenu()
{
    // The base's items, with the explorer's own around them, in the menu's order.
    EditMenu = BindCommand("EditMenu", QStringLiteral("编辑(&D)"), "OrganEditorEditOrder");
    C3 = BindCommand("C3", QStringLiteral("系统打开(&C)"), "OrganEditorShellOpen");
    TextEditorMenu = BindCommand("TextEditorMenu", QStringLiteral("用文本编辑器打开(&E)"), "OrganEditorEditText");
    F1 = BindCommand("F1", QStringLiteral("新建文件夹(&A)"), "OrganEditorNewFolder");
    ViewConsoleMenu = BindCommand("ViewConsoleMenu", QStringLiteral("显示/隐藏控制台(&I)"), "OrganEditorViewConsole");
    R2 = BindCommand("R2", QStringLiteral("改名(&B)"), "OrganEditorRename");
    const auto separator = [this](const char* name) {
        auto* a = new QAction(PopupMenu1);
        a->setSeparator(true);
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    N4 = separator("N4");
    N5 = separator("N5");
    NodeMenu = new QMenu(QStringLiteral("节点(&M)"), PopupMenu1);
    NodeMenu->setObjectName(QStringLiteral("NodeMenu"));
    ExpandMenu = NodeMenu->addAction(ImageList1Icon(152), QStringLiteral("全部展开(&E)"));
    ExpandMenu->setObjectName(QStringLiteral("ExpandMenu"));
    CollapseMenu = NodeMenu->addAction(ImageList1Icon(151), QStringLiteral("全部收缩(&C)"));
    CollapseMenu->setObjectName(QStringLiteral("CollapseMenu"));
    connect(NodeMenu, &QMenu::aboutToShow, this, Guarded([this] { NodeMenuClick(); }));
    connect(ExpandMenu, &QAction::triggered, this, Guarded([this] { ExpandMenuClick(); }));
    connect(CollapseMenu, &QAction::triggered, this, Guarded([this] { CollapseMenuClick(); }));

    const QList<QAction*> order = {O1, EditMenu, C3, TextEditorMenu, N4, N1, F1, ViewConsoleMenu, N2, C1, C2, P1, D1, A1,
                                   N3, R2, P2, R1, N5, NodeMenu->menuAction()};
    // removeAction takes an action out of the menu without deleting it. An item of the base that
    // is absent from the order above therefore vanishes from the menu but still exists.
    for (QAction* a : PopupMenu1->actions())
        PopupMenu1->removeAction(a);
    PopupMenu1->addActions(order);
}

// The order matters: the tree is set up with its change handler, the placeholders replace the
// frame's own child nodes, and only then can the remembered path be opened.
void TFmOrganEditor::FormCreate()
{
    TFmTreeListViewer::FormCreate();
    FmCustomView1->InitSystemImages();
    FmDBTree1->Tag = 1;
    FmDBTree1->SetupTree(false, false, [this](QTreeWidget*, QTreeWidgetItem* node) {
        RunGuarded([&] { TreeViewChange(node); });
    }, {});
    InstallPlaceholders();
    const TDialogSet remembered;
    // Without a DialogSet, a default one supplies the widths and the path.
    const TDialogSet& state = DialogSet ? *DialogSet : remembered;
    // The remembered folder may be gone by now; passing false keeps that from raising while the
    // window opens.
    if (ReadOptionInteger(QStringLiteral("Gen"), QStringLiteral("DefaultPath"), 0) != 0)
        GotoPath(state.ExplorerPath, false);
    OrganList->setColumnWidth(ColName, state.NameColumnWidth);
    OrganList->setColumnWidth(ColSize, state.SizeColumnWidth);
    OrganList->setColumnWidth(ColType, state.TypeColumnWidth);
    // A time is never cut short, whatever the font.
    const int timeWidth = OrganList->fontMetrics().horizontalAdvance(QStringLiteral("0000-00-00 00:00:00")) + 16;
    // A remembered width counts only if it is large enough: with 140 needed, 100 becomes 140 and
    // 180 stays.
    OrganList->setColumnWidth(ColTime, qMax(state.TimeColumnWidth, timeWidth));
    ListModel()->SetSortArrows(FmCustomView1->ImageIcon(FmCustomView1->AscendingIcon),
                               FmCustomView1->ImageIcon(FmCustomView1->DescendingIcon));
    // The tree gets its remembered width and the list the rest, at least 100: a tree of 200 in a
    // window of 780 leaves 580.
    Splitter1->setSizes({state.ExplorerTreeWidth, qMax(100, width() - state.ExplorerTreeWidth)});
}

void TFmOrganEditor::InstallPlaceholders()
{
    // The databases show their disks and folders, not their tables: the tree frame's
    // stand-ins are replaced by ones only this window loads.
    FmDBTree1->DeleteNonRootNodes();
    for (int i = 0; i < TreeView->topLevelItemCount(); ++i) {
        // A node with a child can be expanded, and expanding is what triggers the loading.
        auto* placeholder = new QTreeWidgetItem(TreeView->topLevelItem(i));
        placeholder->setData(0, PlaceholderRole, true);
    }
}

bool TFmOrganEditor::IsDatabaseLoaded(const QTreeWidgetItem* node) const
{
    // Works for any node of a database, as its root is looked up first. The const_cast is there
    // only because RootNodeOf takes a non-const pointer.
    return node && FMirrors.contains(RootNodeOf(const_cast<QTreeWidgetItem*>(node)));
}

// Call it only while child 0 is the placeholder, since that child is deleted. False means the
// repository could not be had, and the node is then unchanged.
bool TFmOrganEditor::LoadFolderTree(QTreeWidgetItem* databaseNode)
{
    const QString alias = FmDBTree1->GetNodeDatabaseName(databaseNode);
    TTaskScope task(SProcessing);
    TRepository* repository = RepositoryStore().Repository(alias);
    if (!repository)
        return false;
    // Removed only once the repository is there, so a failed attempt leaves the placeholder for
    // the next one.
    delete databaseNode->takeChild(0);
    FMirrors.insert(databaseNode, new TFolderTreeMirror(databaseNode, *repository, this));
    Follow(*repository);
    return true;
}

TFolderTreeMirror* TFmOrganEditor::MirrorOf(const QTreeWidgetItem* node) const
{
    return node ? FMirrors.value(RootNodeOf(const_cast<QTreeWidgetItem*>(node))) : nullptr;
}

TRepository* TFmOrganEditor::CurrentRepository() const
{
    // There is no mirror, and so no repository, when nothing is selected or the database has not
    // been loaded.
    TFolderTreeMirror* mirror = MirrorOf(TreeView->currentItem());
    return mirror ? &mirror->Repository() : nullptr;
}

TRepositoryId TFmOrganEditor::CurrentFolder() const
{
    return TFolderTreeMirror::IdOf(TreeView->currentItem());
}

int TFmOrganEditor::CurrentLevel() const
{
    return TreeView->currentItem() ? LevelOf(TreeView->currentItem()) : -1;
}

QString TFmOrganEditor::GetFolderPath() const
{
    return TreeView->currentItem() ? NodePath(TreeView->currentItem()) : QString();
}

QString TFmOrganEditor::ItemPath(int row) const
{
    return GetFolderPath() + QLatin1Char('\\') + ListModel()->Row(row).Name;
}

void TFmOrganEditor::GotoPath(const QString& path, bool raiseIfMissing)
{
    if (path.isEmpty())
        return;
    bool expand = true;
    QTreeWidgetItem* node = FindNodeByPath(TreeView, path, expand);
    if (!node) {
        // A missing path raises only if expand is still true after the search and the caller asked
        // for it; otherwise the selection stays as it was.
        if (expand && raiseIfMissing)
            throw Exception(Format(SNotFound, path));
        return;
    }
    // The selection change fills the list, so GotoItem can look for its row as soon as this method
    // returns.
    TreeView->setCurrentItem(node);
    TreeView->scrollToItem(node);
    // The comparison ignores case, so a path typed in other letters is not added again. New paths
    // go to the top.
    if (AddressCombo->findText(path, Qt::MatchFixedString) < 0)
        AddressCombo->insertItem(0, path);
    // Replaces what was typed with the path as the tree spells it.
    AddressCombo->setEditText(GetFolderPath());
}

void TFmOrganEditor::GotoItem(const QString& path, bool raiseIfMissing)
{
    // "Db\Disk\Sales" becomes the folder "Db\Disk\" and the name "Sales". Without a backslash the
    // folder part is empty, GotoPath returns at once, and the name is looked for in the list as it
    // stands.
    const qsizetype cut = path.lastIndexOf(QLatin1Char('\\'));
    GotoPath(path.left(cut + 1), raiseIfMissing);
    if (const int row = RowNamed(path.mid(cut + 1)); row >= 0) {
        OrganList->setFocus();
        SelectListRow(row);
    }
}

// The first match wins, so if a folder and a document share a name, the one listed higher is
// found.
int TFmOrganEditor::RowNamed(const QString& name) const
{
    const TOrganListModel& rows = *ListModel();
    for (int row = 0; row < rows.rowCount(); ++row)
        if (rows.Row(row).Name.compare(name, Qt::CaseInsensitive) == 0)
            return row;
    return -1;
}

void TFmOrganEditor::SelectListRow(int row)
{
    const QModelIndex at = ListModel()->index(row, ColName);
    OrganList->clearSelection();
    OrganList->setCurrentIndex(at);
    OrganList->scrollTo(at);
}

bool TFmOrganEditor::GetTreeVisible() const
{
    // Tests the frame's own flag: isVisible would also be false while the window itself is not
    // shown.
    return !FmDBTree1->isHidden();
}

void TFmOrganEditor::SetTreeVisible(bool visible)
{
    FmDBTree1->setVisible(visible);
    // A pane dragged shut would stay invisible when shown again, so one narrower than 10 gets 193.
    // In a splitter 780 wide the list then has 587.
    if (visible && Splitter1->sizes().value(0) < 10)
        Splitter1->setSizes({193, qMax(100, Splitter1->width() - 193)});
}

TOrganListModel* TFmOrganEditor::ListModel() const
{
    return OrganList->ListModel();
}

TStyledListView* TFmOrganEditor::GetActiveListView() const
{
    return OrganList;
}

bool TFmOrganEditor::IsFolderItem(int row) const
{
    return ListModel()->Row(row).IsFolder();
}

// The current row can be one that is no longer selected, so it counts only while selected.
// Otherwise the topmost selected row is taken, or -1 if there is none.
int TFmOrganEditor::SelectedItem() const
{
    const QItemSelectionModel* selection = OrganList->selectionModel();
    const QModelIndex current = OrganList->currentIndex();
    if (current.isValid() && selection->isSelected(current.siblingAtColumn(ColName)))
        return current.row();
    const QList<int> rows = SelectedRows();
    return rows.isEmpty() ? -1 : rows.first();
}

QList<int> TFmOrganEditor::SelectedRows() const
{
    QList<int> rows;
    // A selected row can give one index for each column; only the name column is counted. Qt
    // returns the indexes in no particular order, hence the sort.
    for (const QModelIndex& index : OrganList->selectionModel()->selectedIndexes())
        if (index.column() == ColName)
            rows.append(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

bool TFmOrganEditor::IsTreeFocused() const
{
    // This is the focus within the window, so the answer holds even while another window is
    // active.
    return focusWidget() == TreeView;
}

bool TFmOrganEditor::IsListFocused() const
{
    return focusWidget() == OrganList;
}

// Collects the row numbers from the top down and follows them through the items: 2, 0, 1 means the
// third database, its first child and that one's second child. An invalid index or a missing step
// gives null.
QTreeWidgetItem* TFmOrganEditor::NodeAt(const QPersistentModelIndex& index) const
{
    QList<int> rows;
    for (QModelIndex i = index; i.isValid(); i = i.parent())
        rows.prepend(i.row());
    QTreeWidgetItem* item = rows.isEmpty() ? nullptr : TreeView->topLevelItem(rows.takeFirst());
    for (int row : std::as_const(rows))
        item = item ? item->child(row) : nullptr;
    return item;
}

void TFmOrganEditor::TreeViewChange(QTreeWidgetItem* node)
{
    ListFolder(node);
    AddressCombo->setEditText(GetFolderPath());
}

void TFmOrganEditor::ListFolder(QTreeWidgetItem* node)
{
    FmCustomView1->BeginUpdate();
    // Ends the update on every way out, also when reading the documents raises.
    const auto release = qScopeGuard([this] { FmCustomView1->EndUpdate(); });
    TTaskScope task(SProcessing);
    // Cleared first, so no folder is on record while a database or nothing at all is listed.
    FListedRepository = nullptr;
    FListedFolder = TRepositoryId();
    QList<TOrganRow> rows;
    if (!node || IsPlaceholder(node)) {
        ListModel()->Reset({});
        return;
    }
    if (!node->parent()) {
        // A database lists its three disks by their fixed names, without opening it.
        for (const QString& disk : SDefaultVirtualDisks)
            rows.append({TOrganRow::Disk, TRepositoryId(), disk, 0});
    } else if (TFolderTreeMirror* mirror = MirrorOf(node)) {
        FListedRepository = &mirror->Repository();
        FListedFolder = TFolderTreeMirror::IdOf(node);
        // Subfolders are added before documents.
        for (const TRepositoryId& folder : FListedRepository->Model()->ChildrenOf(FListedFolder))
            rows.append(FolderRow(folder));
        for (const TDocumentEntry& entry : FListedRepository->ListDocuments(FListedFolder))
            rows.append({TOrganRow::Document, entry.Id, entry.Name, entry.Size});
    }
    ListModel()->Reset(std::move(rows));
}

// Acts on the selected row if the list has the focus, otherwise expands the current tree node. A
// document row opens the document; a disk or folder row makes its node current in the tree.
void TFmOrganEditor::OpenMethod()
{
    const int item = IsListFocused() ? SelectedItem() : -1;
    if (item < 0) {
        if (QTreeWidgetItem* node = TreeView->currentItem())
            TreeView->expandItem(node);
        return;
    }
    if (!IsFolderItem(item)) {
        OpenSelectedItem(false, false);
        return;
    }
    // A copy, because selecting another node refills the list and the row in the model would be
    // gone.
    const TOrganRow row = ListModel()->Row(item);
    TFolderTreeMirror* mirror = MirrorOf(TreeView->currentItem());
    // Disk rows listed under a database carry no identity and are found by name among the child
    // nodes instead.
    if (QTreeWidgetItem* node = mirror && row.Id.IsValid() ? mirror->NodeOf(row.Id) : nullptr) {
        TreeView->expandItem(TreeView->currentItem());
        TreeView->setCurrentItem(node);
    } else {
        FmDBTree1->SelectChildNode(row.Name);
    }
}

bool TFmOrganEditor::GetOpenMethodEnabled()
{
    QTreeWidgetItem* node = TreeView->currentItem();
    // The placeholder counts as a child, so a database not yet loaded can be opened from the tree.
    return (IsTreeFocused() && node && node->childCount() > 0 && !node->isExpanded())
           || (IsListFocused() && SelectedItem() >= 0);
}

void TFmOrganEditor::OpenSelectedItem(bool asText, bool editMode)
{
    if (const int item = SelectedItem(); item >= 0)
        OpenDocument(ItemPath(item), asText, editMode);
}

void TFmOrganEditor::OpenDocument(const QString& path, bool asText, bool editMode)
{
    OpenDocumentByKind({GetDatabaseName(), path, editMode}, asText);
}

void TFmOrganEditor::NewMethod()
{
    TRepository* repository = CurrentRepository();
    if (!repository || CurrentLevel() < 1)
        return;
    OrganList->clearSelection();
    // Taken before the reload, which may delete the current node and move the selection to an
    // ancestor.
    const TRepositoryId folder = CurrentFolder();
    HoldListSorting(true);
    const TDocumentEntry entry = [&] {
        // The hold ends with the lambda, on failure too, and thus before EditRowName looks for the
        // row and opens the editor in it.
        const auto resume = qScopeGuard([this] { HoldListSorting(false); });
        // Raises if the folder has gone, so nothing is stored in it.
        ReloadFolderTree(*repository, folder, CurrentName());
        return repository->StoreDocument(folder, QString(), QByteArray(), true);
    }();
    EditRowName(entry.Id, false);
}

bool TFmOrganEditor::GetNewMethodEnabled()
{
    return CurrentLevel() >= 1;
}

void TFmOrganEditor::NewFolder()
{
    TRepository* repository = CurrentRepository();
    if (!repository || CurrentLevel() < 1)
        return;
    const TRepositoryId folder = CurrentFolder();
    HoldListSorting(true);
    const TRepositoryId id = [&] {
        const auto resume = qScopeGuard([this] { HoldListSorting(false); });
        ReloadFolderTree(*repository, folder, CurrentName());
        return repository->NewFolder(folder);
    }();
    // Opens the parent in the tree so that the new folder shows there too; its name is edited in
    // the list.
    TreeView->expandItem(TreeView->currentItem());
    EditRowName(id, true);
}

bool TFmOrganEditor::GetNewFolderEnabled()
{
    return CurrentLevel() >= 1;
}

void TFmOrganEditor::EditRowName(const TRepositoryId& id, bool folder)
{
    // Looked up by identity at the last moment, since a row number from before the sorting could
    // be wrong. If the item is not listed, no editor opens.
    const int row = ListModel()->Find(folder, id);
    if (row < 0)
        return;
    OrganList->setFocus();
    SelectListRow(row);
    OrganList->edit(ListModel()->index(row, ColName));
}

void TFmOrganEditor::FindMethod()
{
    if (!DialogSet || !DialogSet->PromptFind())
        return;
    // The search starts at the root node for the whole database, otherwise at the current node.
    QTreeWidgetItem* root = DialogSet->SearchAll ? GetRootNode() : TreeView->currentItem();
    auto* finder = new TFmOrganFinder();
    finder->show();
    finder->FindDocuments(GetDatabaseName(), NodePath(root), DialogSet->MatchWhole, DialogSet->FindText);
}

bool TFmOrganEditor::GetFindMethodEnabled()
{
    // Nothing to search before a node is selected and its database is read.
    QTreeWidgetItem* node = TreeView->currentItem();
    return node && IsDatabaseLoaded(node);
}

// The name is handed in for the message: after the reload the node may be gone and the selection
// on an ancestor, whose name would be the wrong one. An invalid folder, as for a database node, is
// not checked.
void TFmOrganEditor::ReloadFolderTree(TRepository& repository, const TRepositoryId& folder, const QString& name)
{
    repository.Reload(folder);
    if (folder.IsValid() && !repository.Model()->Contains(folder))
        throw Exception(Format(SDeletedByOtherUser, name));
}

QString TFmOrganEditor::CurrentName() const
{
    return TreeView->currentItem() ? TreeView->currentItem()->text(0) : QString();
}

void TFmOrganEditor::RefreshMethod()
{
    TRepository* repository = CurrentRepository();
    if (!repository)
        return;
    HoldListSorting(true);
    const auto resume = qScopeGuard([this] { HoldListSorting(false); });
    ReloadFolderTree(*repository, CurrentFolder(), CurrentName());
    // Listed again explicitly, because a reload that leaves the selection alone triggers no
    // TreeViewChange.
    ListFolder(TreeView->currentItem());
}

bool TFmOrganEditor::GetRefreshMethodEnabled()
{
    return GetFindMethodEnabled();
}

bool TFmOrganEditor::GetPropertyMethodEnabled()
{
    // From the list any selected row will do once the database is loaded; from the tree only a
    // disk or folder, not the database itself.
    return (IsListFocused() && SelectedItem() >= 0 && GetFindMethodEnabled()) || (IsTreeFocused() && CurrentLevel() >= 1);
}

void TFmOrganEditor::GotoBtnClick()
{
    GotoPath(AddressCombo->currentText(), true);
}

// True means the key was used, and eventFilter then keeps it from the widget. Both the main Enter
// key and the one on the keypad count.
bool TFmOrganEditor::ListKeyDown(int key)
{
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    OpenMethod();
    return true;
}

void TFmOrganEditor::ListDblClick()
{
    OpenMethod();
}

bool TFmOrganEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return TFmTreeListViewer::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    bool taken = false;
    // Exceptions must not pass through Qt's event delivery, so the work runs guarded.
    RunGuarded([&] {
        if (watched == AddressCombo->lineEdit()) {
            // Set before the jump, so Enter in the address box counts as used even if the path is
            // not found.
            taken = key == Qt::Key_Return || key == Qt::Key_Enter;
            if (taken)
                GotoBtnClick();
        } else if (watched == OrganList || watched == TreeView) {
            taken = ListKeyDown(key);
        }
    });
    return taken || TFmTreeListViewer::eventFilter(watched, event);
}

// Registers how to make the window under its class name; the registry cannot create it by that
// name before this has run.
void InstallOrganEditor()
{
    RegisterFormClass(QStringLiteral("TFmOrganEditor"), []() -> QWidget* { return new TFmOrganEditor(); });
}
