// Cut, copy, paste and delete of repository items in the explorer, across windows
// and databases.
#include "desktop/repository/explorer/OrganEditor.h"
#include "core/repository/store/DeleteItems.h"
#include "core/repository/store/InsertItems.h"
#include "core/repository/store/Repository.h"
#include "core/repository/store/RepositoryClipboard.h"
#include "core/repository/store/RepositoryStore.h"
#include "desktop/repository/explorer/OrganListModel.h"
#include "core/common/constants/SharedConstants.h"
#include "desktop/common/ui/MsgBox.h"
#include "platform/base/Format.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QScopeGuard>

namespace {

QString ClipboardText()
{
    return QGuiApplication::clipboard()->text();
}

} // namespace

// Returns paths and also resets the list's cut marks as a side effect, so a call for copying or
// deleting wipes the marks of an earlier cut. With the tree focused the result is the one folder
// path and no row is marked, even for a cut.
QStringList TFmOrganEditor::CollectSelection(bool cut)
{
    const QString folder = GetFolderPath();
    if (IsTreeFocused()) {
        ListModel()->SetCutMarks({});
        return {folder};
    }
    const QList<int> rows = SelectedRows();
    ListModel()->SetCutMarks(cut ? rows : QList<int>());
    QStringList paths;
    for (int row : rows)
        paths.append(ItemPath(row));
    return paths;
}

// The tree needs a deeper level than the list because it acts on the node itself, the list on rows
// inside it: at level 1 the node can't be cut or deleted, but its selected rows can.
bool TFmOrganEditor::CanEditSelection() const
{
    QTreeWidgetItem* node = TreeView->currentItem();
    if (!node || !IsDatabaseLoaded(node))
        return false;
    if (IsTreeFocused())
        return CurrentLevel() > 1;
    return IsListFocused() && SelectedItem() >= 0 && CurrentLevel() > 0;
}

void TFmOrganEditor::CopyToClipboard(bool cut)
{
    // Only text is written here; a cut leaves the repository untouched until it is pasted.
    QGuiApplication::clipboard()->setText(RepositoryClipboardText(cut, CollectSelection(cut)));
}

bool TFmOrganEditor::CanPaste() const
{
    // The clipboard is read last, only once the level and the loaded database allow a paste.
    return CurrentLevel() >= 1 && IsDatabaseLoaded(TreeView->currentItem()) && IsRepositoryClipboardText(ClipboardText());
}

void TFmOrganEditor::PasteFromClipboard()
{
    const TRepositoryClipboard clip = ReadRepositoryClipboardText(ClipboardText());
    TRepository* repository = CurrentRepository();
    if (clip.Paths.isEmpty() || !repository || CurrentLevel() < 1)
        return;
    // Taken before the tree is merged below, which may remove this very folder; the name is then
    // still there for the message.
    const TRepositoryId folder = CurrentFolder();
    const QString name = CurrentName();
    TRepositoryStore& store = RepositoryStore();
    // A conflict ends the paste with clipboard and repository unchanged, so the user can choose
    // another target.
    const QString conflict = FindPasteConflict(store, clip.Paths, clip.Cut, GetFolderPath());
    if (!conflict.isEmpty()) {
        ShowMsgBox(Format(SCopySourceConflict, conflict), mbWarning);
        return;
    }
    // A clipboard naming items that are gone changes nothing at all.
    CheckRepositoryItems(store, clip.Paths);
    // A cut is pasted once.
    if (clip.Cut)
        QGuiApplication::clipboard()->clear();
    HoldListSorting(true);
    BeginPeerUpdate(true);
    // Runs on every way out, including an exception from the reload or the insert, and undoes the
    // two calls above in reverse order.
    const auto end = qScopeGuard([this] {
        EndPeerUpdate(true);
        HoldListSorting(false);
    });
    ReloadFolderTree(*repository, folder, name);
    InsertItems(store, clip.Paths, true, *repository, folder);
    // A move is a copy followed by a delete: if the insert throws, this is not reached and the
    // sources stay.
    if (clip.Cut)
        DeleteItems(store, clip.Paths);
}

void TFmOrganEditor::DeleteSelection()
{
    TRepository* repository = CurrentRepository();
    if (!repository)
        return;
    const TRepositoryId folder = CurrentFolder();
    const QString folderName = CurrentName();
    const int count = int(SelectedRows().size());
    // The prompt names the folder with the tree focused, the row when one is selected, and
    // otherwise the count, so three rows are asked about as 3 items.
    const QString name = IsTreeFocused() ? TreeView->currentItem()->text(0)
                         : count <= 1   ? ListModel()->Row(SelectedItem()).Name
                                        : Format(SSelectedItems, count);
    if (!ConfirmDelete(name, true))
        return;
    // Collected after the confirmation, so declining keeps the cut marks, and before the reload,
    // which can change the rows the selection refers to.
    const QStringList paths = CollectSelection(false);
    HoldListSorting(true);
    BeginPeerUpdate(true);
    const auto end = qScopeGuard([this] {
        EndPeerUpdate(true);
        HoldListSorting(false);
    });
    ReloadFolderTree(*repository, folder, folderName);
    DeleteItems(RepositoryStore(), paths);
}

// Tests the same condition as GetCutMethodEnabled, as copy, paste and delete do with theirs;
// change both together. When it fails, the base class handles the command.
void TFmOrganEditor::CutMethod()
{
    if (CanEditSelection())
        CopyToClipboard(true);
    else
        TFmTreeListViewer::CutMethod();
}

bool TFmOrganEditor::GetCutMethodEnabled()
{
    return CanEditSelection() || TFmTreeListViewer::GetCutMethodEnabled();
}

void TFmOrganEditor::CopyMethod()
{
    if (CanEditSelection())
        CopyToClipboard(false);
    else
        TFmTreeListViewer::CopyMethod();
}

bool TFmOrganEditor::GetCopyMethodEnabled()
{
    return CanEditSelection() || TFmTreeListViewer::GetCopyMethodEnabled();
}

void TFmOrganEditor::PasteMethod()
{
    if (CanPaste())
        PasteFromClipboard();
    else
        TFmTreeListViewer::PasteMethod();
}

bool TFmOrganEditor::GetPasteMethodEnabled()
{
    return CanPaste() || TFmTreeListViewer::GetPasteMethodEnabled();
}

void TFmOrganEditor::DeleteMethod()
{
    if (CanEditSelection())
        DeleteSelection();
    else
        TFmTreeListViewer::DeleteMethod();
}

bool TFmOrganEditor::GetDeleteMethodEnabled()
{
    return CanEditSelection() || TFmTreeListViewer::GetDeleteMethodEnabled();
}
