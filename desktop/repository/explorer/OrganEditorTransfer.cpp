// Imports of local files and folders into the repository, and exports of repository
// documents and folders to a local folder.
#include "desktop/repository/explorer/OrganEditor.h"
#include "core/repository/store/ExportItems.h"
#include "core/repository/store/InsertItems.h"
#include "core/repository/store/Repository.h"
#include "core/repository/store/RepositoryStore.h"
#include "core/common/constants/SharedConstants.h"
#include "platform/base/Format.h"
#include "desktop/shell/dialogset/DialogSet.h"

#include <QScopeGuard>

// Both import commands end here. An empty list, no current repository or a level above the disks
// ends it before any window is held.
void TFmOrganEditor::ImportItems(const QStringList& localPaths)
{
    TRepository* repository = CurrentRepository();
    if (localPaths.isEmpty() || !repository || CurrentLevel() < 1)
        return;
    // The target is fixed before the reload, so the items go into the folder that was current when
    // the import began.
    const TRepositoryId folder = CurrentFolder();
    HoldListSorting(true);
    BeginPeerUpdate(true);
    // Undoes the two holds in reverse order, also when the reload or the import throws, so no
    // explorer stays frozen or unsorted.
    const auto end = qScopeGuard([this] {
        EndPeerUpdate(true);
        HoldListSorting(false);
    });
    // Changes by other users are merged in first, so that the import meets the folder's current
    // contents.
    ReloadFolderTree(*repository, folder, CurrentName());
    InsertItems(RepositoryStore(), localPaths, false, *repository, folder);
}

void TFmOrganEditor::PumpInOrders()
{
    if (CurrentLevel() < 1 || !DialogSet)
        return;
    // The dialog gives the chosen paths as one text with line breaks between them. Empty parts are
    // skipped, so an empty answer becomes an empty list, which ImportItems ignores.
    ImportItems(DialogSet->ChooseOpenFiles(QString(), true).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts));
}

bool TFmOrganEditor::GetPumpInOrdersEnabled()
{
    return CurrentLevel() >= 1;
}

void TFmOrganEditor::PumpInFolders()
{
    if (CurrentLevel() < 1 || !DialogSet)
        return;
    const QString folder = DialogSet->ChooseFolder(QString(), Format(SImportFoldersInto, TreeView->currentItem()->text(0)));
    if (!folder.isEmpty())
        ImportItems({folder});
}

bool TFmOrganEditor::GetPumpInFoldersEnabled()
{
    return CurrentLevel() >= 1;
}

void TFmOrganEditor::PumpOutOrders()
{
    if (!DialogSet)
        return;
    // The selection is collected before the folder dialog opens, so the export covers what was
    // selected when the command started.
    const QStringList paths = CollectSelection(false);
    const QString destination = DialogSet->ChooseFolder(QString(), SExportSelection);
    if (destination.isEmpty() || paths.isEmpty())
        return;
    ExportItems(RepositoryStore(), paths, destination);
}

// In the tree, any node below a top one can be exported. In the list, an item must be selected and
// the current node's database loaded.
bool TFmOrganEditor::GetPumpOutOrdersEnabled()
{
    QTreeWidgetItem* node = TreeView->currentItem();
    if (!node)
        return false;
    if (IsTreeFocused())
        return node->parent() != nullptr;
    return IsListFocused() && SelectedItem() >= 0 && IsDatabaseLoaded(node);
}
