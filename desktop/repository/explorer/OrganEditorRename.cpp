// New names for folders (in the tree or the list) and documents (in the list). The
// name is changed where it is stored first; every window shows it once that
// succeeded, and a failure leaves all of them as they were.
#include "desktop/repository/explorer/FolderTreeMirror.h"
#include "desktop/repository/explorer/OrganEditor.h"
#include "core/repository/store/ItemNames.h"
#include "core/repository/store/Repository.h"
#include "desktop/repository/explorer/OrganColumns.h"
#include "desktop/repository/explorer/OrganListModel.h"
#include "desktop/repository/explorer/OrganListView.h"
#include "core/common/UserUtil.h"
#include "core/common/constants/SharedConstants.h"
#include "desktop/common/ui/MsgBox.h"
#include "platform/base/Exception.h"
#include "platform/base/Format.h"

#include <QComboBox>
#include <QScopeGuard>

namespace {

void WarnEmptyName()
{
    ShowMsgBox(Format(SPropertyRequired, SWordFileName), mbWarning);
}

} // namespace

// Only opens the in-place editor, on the tree node or on the name column of the list. The name
// typed there arrives later in the two Edited methods below, which do the checks and the renaming.
void TFmOrganEditor::Rename()
{
    if (IsTreeFocused())
        TreeView->editItem(TreeView->currentItem(), 0);
    else if (const int item = SelectedItem(); item >= 0)
        OrganList->edit(ListModel()->index(item, ColName));
}

bool TFmOrganEditor::GetRenameEnabled()
{
    return CanEditSelection();
}

// The order matters: the cheap checks on the text come first, then the reload that merges in what
// others changed, and only then the duplicate check, so that it sees the current names.
void TFmOrganEditor::FmDBTree1TreeViewEdited(QTreeWidgetItem* node, const QString& text)
{
    if (text == node->text(0))
        return;
    if (text.isEmpty()) {
        WarnEmptyName();
        AddressCombo->setEditText(GetFolderPath());
        return;
    }
    CheckItemName(text);
    TFolderTreeMirror* mirror = MirrorOf(node);
    // A node that belongs to no mirror, or has no valid id, is not a stored folder and cannot be
    // renamed.
    const TRepositoryId id = TFolderTreeMirror::IdOf(node);
    if (!mirror || !id.IsValid())
        return;
    TRepository& repository = mirror->Repository();
    // The old name is read before the reload, which may change the tree. From there on the folder
    // is addressed by its id and the node is not touched again.
    const QString oldName = node->text(0);
    HoldListSorting(true);
    // The guard lets sorting resume on each way out, including the duplicate warning and an
    // exception from the reload or the rename.
    const auto resume = qScopeGuard([this] { HoldListSorting(false); });
    ReloadFolderTree(repository, id, oldName);
    const TRepositoryTreeModel& tree = *repository.Model();
    // A new spelling that SameItemName takes for the same name skips the duplicate check, which
    // could otherwise find the folder itself and refuse the change.
    if (!SameItemName(text, tree.NameOf(id)) && tree.ChildNamed(tree.ParentOf(id), text).IsValid()) {
        ShowMsgBox(Format(SDuplicateName, text), mbWarning);
        return;
    }
    repository.RenameFolder(id, text);
    AddressCombo->setEditText(GetFolderPath());
}

void TFmOrganEditor::FmCustomView1ListViewEdited(int item, const QString& text)
{
    // The row is copied, because the reload below may move or remove rows and make the item number
    // stale. After it, the row is found again by kind, id and name.
    const TOrganRow edited = ListModel()->Row(item);
    const QString oldName = edited.Name;
    if (text == oldName)
        return;
    if (text.isEmpty()) {
        WarnEmptyName();
        return;
    }
    TRepository* repository = FListedRepository;
    // The repository and folder are those the list shows, held in locals so that the reload, the
    // checks and the rename all work on the same place.
    const TRepositoryId folder = FListedFolder;
    const QString folderName = CurrentName();
    if (!repository)
        return;
    const bool isFolder = edited.IsFolder();
    const TRepositoryId id = edited.Id;
    HoldListSorting(true);
    const auto resume = qScopeGuard([this] { HoldListSorting(false); });
    CheckItemName(text);
    ReloadFolderTree(*repository, folder, folderName);
    // Another user's change merged in may have taken the row away.
    if (ListModel()->Find(isFolder, id, oldName) < 0)
        throw Exception(Format(SDeletedByOtherUser, oldName));
    if (!SameItemName(text, oldName)) {
        // A folder may take a document's name; a document neither a document's nor a
        // folder's.
        bool taken = repository->Model()->ChildNamed(folder, text).IsValid();
        if (!isFolder)
            taken = taken || !repository->Rows().Named(folder, text).isEmpty();
        if (taken) {
            ShowMsgBox(Format(SDuplicateName, text), mbWarning);
            return;
        }
    }
    if (isFolder)
        repository->RenameFolder(id, text);
    else
        repository->RenameDocument(folder, oldName, text);
    // The row is looked up under its new name, since its number may have changed since the edit
    // began. If it is gone, nothing scrolls.
    if (const int row = ListModel()->Find(isFolder, id, text); row >= 0)
        OrganList->scrollTo(ListModel()->index(row, ColName));
}
