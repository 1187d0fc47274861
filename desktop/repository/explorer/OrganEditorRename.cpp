// New names for folders (in the tree or the list) and documents (in the list). The
// name is changed where it is stored first; every window shows it once that
// succeeded, and a failure leaves all of them as they were.
#include "desktop/repository/explorer/FolderTreeMirror.h"
#include "desktop/repository/explorer/OrganEditor.h"
#include "core/repository/store/ItemNames.h"
#include "core/repository/store/Repository.h"
#include "desktop/repository/views/CustomView.h"
#include "core/common/UserUtil.h"
#include "core/common/constants/SharedConstants.h"
#include "desktop/common/ui/ListView.h"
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

void TFmOrganEditor::Rename()
{
    if (IsTreeFocused())
        TreeView->editItem(TreeView->currentItem(), 0);
    else if (QTreeWidgetItem* item = SelectedItem())
        ListView->editItem(item, 0);
}

bool TFmOrganEditor::GetRenameEnabled()
{
    return CanEditSelection();
}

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
    const TRepositoryId id = TFolderTreeMirror::IdOf(node);
    if (!mirror || !id.IsValid())
        return;
    TRepository& repository = mirror->Repository();
    const QString oldName = node->text(0);
    FmCustomView1->SuspendSorting(true);
    const auto resume = qScopeGuard([this] { FmCustomView1->ResumeSorting(true); });
    ReloadFolderTree(repository, id, oldName);
    const TRepositoryTreeModel& tree = *repository.Model();
    if (!SameItemName(text, tree.NameOf(id)) && tree.ChildNamed(tree.ParentOf(id), text).IsValid()) {
        ShowMsgBox(Format(SDuplicateName, text), mbWarning);
        return;
    }
    repository.RenameFolder(id, text);
    AddressCombo->setEditText(GetFolderPath());
}

void TFmOrganEditor::FmCustomView1ListViewEdited(QTreeWidgetItem* item, const QString& text)
{
    const QString oldName = item->text(0);
    if (text == oldName)
        return;
    if (text.isEmpty()) {
        WarnEmptyName();
        return;
    }
    TRepository* repository = FListedRepository;
    const TRepositoryId folder = FListedFolder;
    const QString folderName = CurrentName();
    if (!repository)
        return;
    const bool isFolder = IsFolderItem(item);
    const TRepositoryId id{item->data(0, TFmCustomView::DataRole).toInt(), item->data(0, TFmCustomView::StateIndexRole).toInt()};
    FmCustomView1->SuspendSorting(true);
    const auto resume = qScopeGuard([this] { FmCustomView1->ResumeSorting(true); });
    CheckItemName(text);
    ReloadFolderTree(*repository, folder, folderName);
    // Another user's change merged in may have taken the row away.
    if (!FRows.Find(isFolder, id, oldName))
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
    if (QTreeWidgetItem* row = FRows.Find(isFolder, id, text))
        ListView->scrollToItem(row);
}
