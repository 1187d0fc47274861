// The explorer's view commands: opening documents, the tree pane and its node menu,
// and the state the next explorer starts with.
#include "desktop/repository/explorer/OrganEditor.h"
#include "desktop/repository/explorer/OrganListView.h"
#include "desktop/schema/tree/DBTree.h"
#include "desktop/shell/dialogset/DialogSet.h"
#include "desktop/shell/dialogset/DocumentOpeners.h"

#include <QScopeGuard>
#include <QSplitter>
#include <QTreeWidget>

namespace {

// Sets the node itself and then everything beneath it, to any depth; a node without children ends
// the recursion.
void SetExpandedBelow(QTreeWidgetItem* node, bool expanded)
{
    node->setExpanded(expanded);
    for (int i = 0; i < node->childCount(); ++i)
        SetExpandedBelow(node->child(i), expanded);
}

} // namespace

void TFmOrganEditor::ShellOpen()
{
    if (const int item = SelectedItem(); item >= 0 && !IsFolderItem(item))
        OpenDocumentCopy(ItemPath(item));
}

bool TFmOrganEditor::GetShellOpenEnabled()
{
    const int item = SelectedItem();
    return item >= 0 && !IsFolderItem(item);
}

// Differs from EditText only in the first argument of OpenSelectedItem. Both commands are enabled
// by the same test as ShellOpen: a selected item that is not a folder.
void TFmOrganEditor::EditOrder()
{
    OpenSelectedItem(false, true);
}

bool TFmOrganEditor::GetEditOrderEnabled()
{
    return GetShellOpenEnabled();
}

void TFmOrganEditor::EditText()
{
    OpenSelectedItem(true, true);
}

bool TFmOrganEditor::GetEditTextEnabled()
{
    return GetShellOpenEnabled();
}

void TFmOrganEditor::ViewConsole()
{
    SetTreeVisible(!GetTreeVisible());
}

bool TFmOrganEditor::GetViewConsoleChecked()
{
    return GetTreeVisible();
}

// Both menu items need a current node, which the click methods test again for themselves.
void TFmOrganEditor::NodeMenuClick()
{
    ExpandMenu->setEnabled(TreeView->currentItem() != nullptr);
    CollapseMenu->setEnabled(ExpandMenu->isEnabled());
}

void TFmOrganEditor::ExpandMenuClick()
{
    if (QTreeWidgetItem* node = TreeView->currentItem()) {
        // Painting is off while the nodes change, so a large tree is redrawn once and not for each
        // node. The guard turns it on again when the block ends.
        TreeView->setUpdatesEnabled(false);
        const auto paint = qScopeGuard([this] { TreeView->setUpdatesEnabled(true); });
        SetExpandedBelow(node, true);
    }
}

void TFmOrganEditor::CollapseMenuClick()
{
    if (QTreeWidgetItem* node = TreeView->currentItem()) {
        TreeView->setUpdatesEnabled(false);
        const auto paint = qScopeGuard([this] { TreeView->setUpdatesEnabled(true); });
        SetExpandedBelow(node, false);
    }
}

// Leaves the path, column widths and tree width in DialogSet for the next explorer. Without a
// DialogSet there is nowhere to keep them.
void TFmOrganEditor::FormDestroy()
{
    if (!DialogSet)
        return;
    DialogSet->ExplorerPath = GetFolderPath();
    // The numbers are the list's column positions: name, size, type and time, in that order.
    DialogSet->NameColumnWidth = OrganList->columnWidth(0);
    DialogSet->SizeColumnWidth = OrganList->columnWidth(1);
    DialogSet->TypeColumnWidth = OrganList->columnWidth(2);
    DialogSet->TimeColumnWidth = OrganList->columnWidth(3);
    // A hidden pane has a splitter size of 0. Keeping the old width then lets the next explorer
    // open its tree at a usable size.
    if (GetTreeVisible())
        DialogSet->ExplorerTreeWidth = Splitter1->sizes().value(0);
}
