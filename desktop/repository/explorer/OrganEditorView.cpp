// The explorer's view commands: opening documents, the tree pane and its node menu,
// and the state the next explorer starts with.
#include "desktop/repository/explorer/OrganEditor.h"
#include "desktop/common/ui/ListView.h"
#include "desktop/schema/tree/DBTree.h"
#include "desktop/shell/dialogset/DialogSet.h"
#include "desktop/shell/dialogset/DocumentOpeners.h"

#include <QScopeGuard>
#include <QSplitter>
#include <QTreeWidget>

namespace {

void SetExpandedBelow(QTreeWidgetItem* node, bool expanded)
{
    node->setExpanded(expanded);
    for (int i = 0; i < node->childCount(); ++i)
        SetExpandedBelow(node->child(i), expanded);
}

} // namespace

void TFmOrganEditor::ShellOpen()
{
    if (QTreeWidgetItem* item = SelectedItem(); item && !IsFolderItem(item))
        OpenDocumentCopy(ItemPath(item));
}

bool TFmOrganEditor::GetShellOpenEnabled()
{
    QTreeWidgetItem* item = SelectedItem();
    return item && !IsFolderItem(item);
}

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

void TFmOrganEditor::NodeMenuClick()
{
    ExpandMenu->setEnabled(TreeView->currentItem() != nullptr);
    CollapseMenu->setEnabled(ExpandMenu->isEnabled());
}

void TFmOrganEditor::ExpandMenuClick()
{
    if (QTreeWidgetItem* node = TreeView->currentItem()) {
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

void TFmOrganEditor::FormDestroy()
{
    if (!DialogSet)
        return;
    DialogSet->ExplorerPath = GetFolderPath();
    DialogSet->NameColumnWidth = ListView->columnWidth(0);
    DialogSet->SizeColumnWidth = ListView->columnWidth(1);
    DialogSet->TypeColumnWidth = ListView->columnWidth(2);
    DialogSet->TimeColumnWidth = ListView->columnWidth(3);
    if (GetTreeVisible())
        DialogSet->ExplorerTreeWidth = Splitter1->sizes().value(0);
}
