/*
 * Searches one database for folders and documents by name and shows the hits as rows that can be
 * opened in an explorer, cut or copied. The constructor builds the window and menu, FormCreate
 * prepares the columns, and FindDocuments then fills the list, folders first. Each row holds its
 * name and the folder it lies in, from which RowPath rebuilds the full path. Both the jump to an
 * explorer and the clipboard text rest on that path, so the column order must stay in step with
 * the cells added. Whether a row is a folder is told by its picture alone.
 */
#include "desktop/repository/explorer/OrganFinder.h"
#include "desktop/repository/explorer/OrganColumns.h"
#include "desktop/repository/explorer/OrganEditor.h"
#include "desktop/repository/explorer/OrganListView.h"
#include "core/repository/store/FindPatterns.h"
#include "core/repository/store/Repository.h"
#include "core/repository/store/RepositoryClipboard.h"
#include "core/repository/store/RepositoryStore.h"
#include "desktop/repository/views/CustomView.h"
#include "core/common/constants/SharedConstants.h"
#include "desktop/common/ui/ListHelpers.h"
#include "desktop/common/ui/ListView.h"
#include "core/common/db/TaskScope.h"
#include "platform/base/Format.h"
#include "desktop/shell/CommandTable.h"
#include "desktop/shell/Guarded.h"
#include "desktop/shell/ImageList.h"
#include "desktop/shell/Main.h"
#include "ui_OrganFinder.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QMdiSubWindow>
#include <QScopeGuard>

namespace {

using F = TFmOrganFinder;
[[maybe_unused]] const TCommandsOf<TFmOrganFinder> OrganFinderCommands{
    {"CopyMethod", &F::CopyMethod, &F::GetCopyMethodEnabled},
    {"CutMethod", &F::CutMethod, &F::GetCutMethodEnabled},
};


// Rows handled between two looks at the keyboard (Escape cancels the search).
constexpr int RowsPerStep = 1000;

} // namespace

// The view and the menu must exist before RunCreateHandler is called at the end, since FormCreate
// works on the view and its list opens the menu.
TFmOrganFinder::TFmOrganFinder(QWidget* parent) : TFmMDIChild(parent)
{
    Ui::TFmOrganFinder ui;
    ui.setupUi(this);
    FmCustomView1 = ui.FmCustomView1;
    FmCustomView1->setObjectName(QStringLiteral("FmCustomView1"));
    setWindowTitle(QStringLiteral("查找"));
    if (SubWindow())
        SubWindow()->resize(640, 300);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    GotoFolderMenu = PopupMenu1->addAction(ImageList1Icon(154), QStringLiteral("转到文件夹(&G)"));
    GotoFolderMenu->setObjectName(QStringLiteral("GotoFolderMenu"));
    GotoFolderMenu->setShortcut(QKeySequence(QStringLiteral("Ctrl+Alt+O")));
    GotoFolderMenu->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // The action is also added to the window itself, so that its shortcut works while the menu is
    // closed, as long as the focus is in this window or one of its children.
    addAction(GotoFolderMenu);
    connect(GotoFolderMenu, &QAction::triggered, this, Guarded([this] { GotoFolderMenuClick(); }));
    N2 = PopupMenu1->addSeparator();
    N2->setObjectName(QStringLiteral("N2"));
    // Makes a menu item that borrows icon and shortcut from a main window command and triggers it
    // when clicked. If there is no main window or no such command, the item remains but is
    // connected to nothing.
    const auto bind = [this](const char* name, const QString& caption, const char* action) {
        QAction* item = PopupMenu1->addAction(caption);
        item->setObjectName(QString::fromLatin1(name));
        if (QAction* command = FmMain ? FmMain->Action(QString::fromLatin1(action)) : nullptr) {
            item->setIcon(command->icon());
            item->setShortcut(command->shortcut());
            connect(item, &QAction::triggered, command, &QAction::trigger);
        }
        return item;
    };
    C1 = bind("C1", QStringLiteral("剪切(&T)"), "EditCutMethod");
    C2 = bind("C2", QStringLiteral("复制(&C)"), "EditCopyMethod");
    connect(PopupMenu1, &QMenu::aboutToShow, this, Guarded([this] { PopupMenu1Popup(); }));
    RunCreateHandler();
}

void TFmOrganFinder::FormCreate()
{
    TFmMDIChild::FormCreate();
    // ListView is set before anything else here uses it; the later methods read the same pointer.
    ListView = FmCustomView1->ListView;
    FmCustomView1->InitSystemImages();
    FmCustomView1->FileListMode = true;
    ListView->setHeaderLabels({QStringLiteral("名称"), QStringLiteral("大小"), QStringLiteral("类型"), QStringLiteral("修改时间"),
                               QStringLiteral("所在文件夹")});
    ListView->headerItem()->setData(ColSize, Qt::TextAlignmentRole, int(Qt::AlignRight | Qt::AlignVCenter));
    // One width for each of the five headers above, in the same order. A new column needs a label,
    // a width and a higher loop limit.
    const int widths[] = {170, 80, 120, 130, 280};
    for (int c = 0; c < 5; ++c)
        ListView->setColumnWidth(c, widths[c]);
    ListView->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ListView, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(ListView->viewport()->mapToGlobal(at)); });
    connect(ListView, &QTreeWidget::itemDoubleClicked, this, Guarded([this] { GotoFolderMenuClick(); }));
}

// No kind is stored in a row, so the folder picture serves as the mark. FindDocuments must
// therefore give that picture to folders.
bool TFmOrganFinder::IsFolderRow(const QTreeWidgetItem* row) const
{
    return TFmCustomView::ItemImage(row) == FmCustomView1->FolderIcon;
}

// A folder text "Base\Disk\A" and the name "b.txt" give "Base\Disk\A\b.txt".
QString TFmOrganFinder::RowPath(const QTreeWidgetItem* row) const
{
    return row->text(ColFolder) + QLatin1Char('\\') + row->text(ColName);
}

// Clears the list, settles which folders are in scope, then gathers matching folders from the tree
// and matching documents from the stored rows. An unknown database leaves the list empty.
void TFmOrganFinder::FindDocuments(const QString& databaseName, const QString& rootPath, bool matchWhole,
                                   const QString& findText)
{
    SetCaptionSuffix(this, rootPath.section(QLatin1Char('\\'), -1) + QLatin1Char(',') + findText);
    FmCustomView1->SuspendSorting(false);
    FmCustomView1->BeginUpdate();
    QList<QTreeWidgetItem*> rows;
    // Rows are gathered aside and added in one go when the method ends. As this happens in a
    // guard, a search broken off by an exception still shows what it had found. Updates and
    // sorting resume only after the rows are in.
    const auto end = qScopeGuard([&] {
        ListView->addTopLevelItems(rows);
        FmCustomView1->EndUpdate();
        FmCustomView1->ResumeSorting(false);
    });
    TTaskScope task(SProcessing);
    ListView->clear();
    TRepositoryStore& store = RepositoryStore();
    TRepository* repository = store.Repository(databaseName);
    if (!repository)
        return;
    const TRepositoryTreeModel& tree = *repository->Model();
    // The database's name as the path shows it heads every folder text.
    const QString database = rootPath.section(QLatin1Char('\\'), 0, 0);
    // A path without a backslash names the database alone and gives an invalid root, which the
    // code below reads as the whole repository.
    const TRepositoryId root = rootPath.contains(QLatin1Char('\\')) ? store.LocateFolder(rootPath).Folder : TRepositoryId();
    const auto inScope = [&](const TRepositoryId& folder) {
        // Without a root, a folder need only be in the tree; documents in folders the tree does
        // not hold are left out.
        return root.IsValid() ? tree.IsInside(folder, root) : tree.Contains(folder);
    };
    const auto folderText = [&](const TRepositoryId& folder) -> QString { return database + QLatin1Char('\\') + tree.PathOf(folder); };
    const auto addRow = [&](const QStringList& cells, int image, const TRepositoryId& id) {
        auto* row = new QTreeWidgetItem(cells);
        FmCustomView1->SetItemImage(row, image);
        // The two parts of the id are kept on the name cell, under the roles the custom view uses
        // for its own data.
        row->setData(ColName, TFmCustomView::DataRole, id.Date);
        row->setData(ColName, TFmCustomView::StateIndexRole, id.Time);
        rows.append(row);
    };

    const TFindPatterns patterns(findText, matchWhole);
    // With a root the scope is its subtree. Without one, the subtrees of all disks are joined, the
    // disks being the children of the invalid id.
    const QList<TRepositoryId> scope = root.IsValid() ? tree.SubtreeOf(root) : [&] {
        QList<TRepositoryId> all;
        for (const TRepositoryId& disk : tree.ChildrenOf(TRepositoryId()))
            all += tree.SubtreeOf(disk);
        return all;
    }();
    for (const TRepositoryId& folder : scope)
        if (folder != root && tree.LevelOf(folder) >= 2 && patterns.Matches(tree.NameOf(folder)))
            addRow({tree.NameOf(folder), QString(), SWordFolder, folder.StampText(), folderText(tree.ParentOf(folder))},
                   FmCustomView1->FolderIcon, folder);

    int done = 0;
    for (const TFoundDocument& found : repository->Rows().Find(patterns)) {
        // Counted before the scope test, so that progress and Escape are handled even while the
        // hits lie outside the scope. With 2500 hits there are two steps, at 1000 and 2000,
        // showing 1 and 2.
        if (++done % RowsPerStep == 0)
            task.Step(-1, Format(SRecordsProcessed, done / RowsPerStep));
        // Find looks through the whole repository, so documents outside the chosen disk or folder
        // are dropped here.
        if (!inScope(found.Folder))
            continue;
        const TDocumentEntry& entry = found.Entry;
        addRow({entry.Name, TFmCustomView::SizeText(entry.Size), TFmCustomView::TypeNameOf(entry.Name), entry.Id.StampText(),
                folderText(found.Folder)},
               TFmCustomView::IconIndexOf(entry.Name), entry.Id);
    }
}

// Makes this window the active one before the menu shows, because the cut and copy items trigger
// commands of the main window.
void TFmOrganFinder::PopupMenu1Popup()
{
    if (SubWindow() && FmMain)
        FmMain->MDIClient()->setActiveSubWindow(SubWindow());
    GotoFolderMenu->setEnabled(!ListView->selectedItems().isEmpty());
}

void TFmOrganFinder::GotoFolderMenuClick()
{
    const QList<QTreeWidgetItem*> selected = ListView->selectedItems();
    if (selected.isEmpty())
        return;
    // With several rows selected the current one is used, but only if it is itself selected;
    // otherwise the first selected row.
    QTreeWidgetItem* row = ListView->currentItem() && ListView->currentItem()->isSelected() ? ListView->currentItem()
                                                                                              : selected.first();
    // Path and kind are read before the explorer is created. A folder is opened with GotoPath, a
    // document is looked up as an item with GotoItem.
    const QString path = RowPath(row);
    const bool folder = IsFolderRow(row);
    auto* explorer = new TFmOrganEditor();
    explorer->show();
    if (folder)
        explorer->GotoPath(path, true);
    else
        explorer->GotoItem(path, true);
    explorer->OrganList->hide();
    explorer->OrganList->show();
}

// MarkSelectedRows is told whether this is a cut and returns the rows to take. Their full paths go
// to the clipboard as text that also records cut or copy, for an explorer to act on when pasting.
void TFmOrganFinder::CopyToClipboard(bool cut)
{
    QStringList paths;
    for (const QTreeWidgetItem* row : FmCustomView1->MarkSelectedRows(cut))
        paths.append(RowPath(row));
    QGuiApplication::clipboard()->setText(RepositoryClipboardText(cut, paths));
}

void TFmOrganFinder::CopyMethod()
{
    CopyToClipboard(false);
}

bool TFmOrganFinder::GetCopyMethodEnabled()
{
    return !ListView->selectedItems().isEmpty();
}

void TFmOrganFinder::CutMethod()
{
    CopyToClipboard(true);
}

bool TFmOrganFinder::GetCutMethodEnabled()
{
    return GetCopyMethodEnabled();
}
