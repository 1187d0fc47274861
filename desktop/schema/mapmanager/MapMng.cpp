/*
 * Shows database, table or field mappings in a list, depending on the depth of the selected tree
 * node, and lets the user edit, delete and order them. TreeViewChange turns that depth into a list
 * through ShowMappings, and SelectedScope turns it into the scope the commands work on, so the two
 * must agree. The text in a row's first column identifies its mapping to the core functions. Edits
 * and deletions update the rows in place; RefreshMethod reads the whole list again.
 */
#include "desktop/schema/mapmanager/MapMng.h"
#include "core/common/db/ConnectDatabase.h"
#include "desktop/common/ui/ListView.h"
#include "desktop/common/ui/MsgBox.h"
#include "desktop/repository/views/CustomView.h"
#include "core/schema/mapmanager/MappingEdit.h"
#include "desktop/schema/mapmanager/MappingRecordEditor.h"
#include "desktop/shell/CommandTable.h"
#include "desktop/shell/Guarded.h"
#include <QHeaderView>
#include <QKeyEvent>
#include <QScopeGuard>

namespace {

// The picture every mapping row shows.
constexpr int MappingImage = 2;

const auto Always = [](TFmMapMng&) { return true; };
using W = TFmMapMng;
// Nothing refers to this object by name, hence maybe_unused. An entry's third part, where given,
// decides whether the command is enabled.
[[maybe_unused]] const TCommandsOf<TFmMapMng> MapMngCommands{
    {"NewMethod", &W::NewMethod},
    {"PropertyMethod", &W::PropertyMethod, &W::GetPropertyMethodEnabled},
    {"DeleteMethod", &W::DeleteMethod, &W::GetDeleteMethodEnabled},
    {"OrderMethod", &W::OrderMethod, Always},
    {"RefreshMethod", &W::RefreshMethod, Always},
};

// Counts the ancestors: 0 for a top-level node, 1 for a database, 2 for a table. Null also gives
// 0, so having no selection counts as the top level.
int depthOf(const QTreeWidgetItem* node)
{
    int depth = 0;
    for (const QTreeWidgetItem* p = node ? node->parent() : nullptr; p; p = p->parent())
        ++depth;
    return depth;
}

}

TFmMapMng::TFmMapMng(QWidget* parent)
    : TFmTreeListViewer(parent)
{
    setObjectName(QStringLiteral("FmMapMng"));
    setWindowTitle(QStringLiteral("映射编辑器"));
    // Editing in place is off because a double click and Enter have their own meaning here, in
    // FmCustomView1ListViewDblClick.
    ListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView->installEventFilter(this);
    connect(ListView, &QTreeWidget::itemDoubleClicked, this, Guarded([this] { FmCustomView1ListViewDblClick(); }));
    RunCreateHandler();
}

void TFmMapMng::FormCreate()
{
    TFmTreeListViewer::FormCreate();
    // The second callback can refuse a node through allow; the first fills the list for the node
    // selected.
    FmDBTree1->SetupTree(
        false, true, [this](QTreeWidget* sender, QTreeWidgetItem* node) { TreeViewChange(sender, node); },
        [this](QTreeWidget* sender, QTreeWidgetItem* node, bool& allow) { TreeViewChanging(sender, node, allow); });
}

TMappingScope TFmMapMng::SelectedScope() const
{
    QTreeWidgetItem* node = TreeView->currentItem();
    TMappingScope scope;
    switch (depthOf(node)) {
    case 0:
        break;
    case 1:
        scope.Level = mlTables;
        scope.DatabaseName = node->text(0);
        break;
    // The node is used only from depth 1 up, which null never reaches, and at this depth it surely
    // has a parent.
    default:
        scope.Level = mlFields;
        scope.DatabaseName = node->parent()->text(0);
        scope.TableName = node->text(0);
        break;
    }
    return scope;
}

void TFmMapMng::TreeViewChange(QTreeWidget* sender, QTreeWidgetItem* node)
{
    Q_UNUSED(sender);
    if (!node)
        return;
    FmCustomView1->SuspendSorting(false);
    // The guard resumes sorting even when reading the mappings throws.
    const auto resume = qScopeGuard([this] { FmCustomView1->ResumeSorting(false); });
    switch (depthOf(node)) {
    case 0: ShowDatabaseMappings(); break;
    case 1: ShowTableMappings(node->text(0)); break;
    default: ShowFieldMappings(node->parent()->text(0), node->text(0)); break;
    }
}

void TFmMapMng::TreeViewChanging(QTreeWidget* sender, QTreeWidgetItem* node, bool& allowChange)
{
    Q_UNUSED(sender);
    // Listing a database's tables needs a connection, so the move to its node is refused when
    // connecting fails. Other depths pass unchecked.
    if (node && depthOf(node) == 1 && !ConnectDatabase(node->text(0)))
        allowChange = false;
}

void TFmMapMng::ShowDatabaseMappings()
{
    ShowMappings({mlDatabases, QString(), QString()});
}

void TFmMapMng::ShowTableMappings(const QString& databaseName)
{
    ShowMappings({mlTables, databaseName, QString()});
}

void TFmMapMng::ShowFieldMappings(const QString& databaseName, const QString& tableName)
{
    ShowMappings({mlFields, databaseName, tableName});
}

void TFmMapMng::ShowMappings(const TMappingScope& scope)
{
    FmCustomView1->BeginUpdate();
    const auto end = qScopeGuard([this] { FmCustomView1->EndUpdate(); });
    ListView->clear();
    const QList<TMappingColumn> columns = MappingColumns(scope.Level);
    // The first caption stands for the whole layout. Moving between two tables finds it unchanged
    // and keeps the column widths the user dragged, so each level needs a first caption of its
    // own. The column list must not be empty.
    if (ListView->columnCount() == 0 || ListView->headerItem()->text(0) != columns.first().Caption) {
        ListView->setColumnCount(int(columns.size()));
        QTreeWidgetItem* header = ListView->headerItem();
        for (int c = 0; c < columns.size(); ++c) {
            header->setText(c, columns.at(c).Caption);
            header->setTextAlignment(c, columns.at(c).Alignment | Qt::AlignVCenter);
            ListView->header()->resizeSection(c, columns.at(c).Width);
        }
    }
    for (const TMappingRowText& row : ReadMappingRows(scope))
        SetItemTexts(new QTreeWidgetItem(ListView), row);
}

// SubItems start at column 1, after the caption. Alignment is copied from the header, so
// ShowMappings has to set the header up before it adds rows.
void TFmMapMng::SetItemTexts(QTreeWidgetItem* item, const TMappingRowText& row)
{
    item->setText(0, row.Caption);
    const QTreeWidgetItem* header = ListView->headerItem();
    for (int c = 0; c < row.SubItems.size(); ++c) {
        item->setText(c + 1, row.SubItems.at(c));
        item->setTextAlignment(c + 1, header->textAlignment(c + 1));
    }
    FmCustomView1->SetItemImage(item, MappingImage);
}

void TFmMapMng::NewMethod()
{
    EditMapping(true);
}

void TFmMapMng::PropertyMethod()
{
    EditMapping(false);
}

// The current row may be unselected, for example after a Ctrl+click on it; the first selected row
// is used then, and null is returned when there is none.
QTreeWidgetItem* TFmMapMng::SelectedItem() const
{
    QTreeWidgetItem* current = ListView->currentItem();
    if (current && current->isSelected())
        return current;
    const QList<QTreeWidgetItem*> selected = ListView->selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

bool TFmMapMng::GetPropertyMethodEnabled()
{
    return SelectedItem() != nullptr;
}

bool TFmMapMng::GetDeleteMethodEnabled()
{
    return !ListView->selectedItems().isEmpty();
}

void TFmMapMng::EditMapping(bool isNew)
{
    const TMappingScope scope = SelectedScope();
    QTreeWidgetItem* selected = isNew ? nullptr : SelectedItem();
    if (!isNew && !selected)
        return;
    std::optional<TMappingEditResult> result;
    {
        // Sorting is held while the row is created and filled, so it does not move under the code.
        // The block ends before the field mappings are moved, so the list is in order again even
        // if that step fails.
        FmCustomView1->SuspendSorting(true);
        const auto resume = qScopeGuard([this] { FmCustomView1->ResumeSorting(true); });
        const QStringList names = MappingNameChoices(scope);
        result = EditMappingRow(scope, isNew, selected ? selected->text(0) : QString(),
                                [&](TMapper* mapper, const QString& caption) {
                                    return EditMappingRecord(mapper, scope.Level, names, caption);
                                });
        // An empty result means there is nothing to show, and the list stays untouched.
        if (!result)
            return;
        QTreeWidgetItem* item = selected;
        if (isNew) {
            BeginInsertSync(false);
            item = new QTreeWidgetItem(ListView);
            EndInsertSync();
        }
        SetItemTexts(item, result->Row);
        // The row already carries its new caption at this point, and OldCaption supplies the
        // previous one.
        PropagateRename(result->OldCaption, item, false);
        if (isNew) {
            // Drops the earlier selection so that the new row alone is selected and the next
            // command applies to it.
            ListView->clearSelection();
            ListView->setCurrentItem(item);
        }
    }
    // The row is saved and listed; its field mappings follow it, and a failure to
    // move them is reported rather than leaving them silently under the old key.
    if (result->TableRenamed)
        MoveFieldMappings(scope.DatabaseName, result->OldTableKey, result->NewTableKey);
    // A database's display name or visibility shows in every database tree.
    if (scope.Level == mlDatabases)
        TFmDBTree::ReloadDatabasesEverywhere();
}

void TFmMapMng::DeleteMethod()
{
    const QList<QTreeWidgetItem*> selected = ListView->selectedItems();
    if (selected.isEmpty())
        return;
    const QString subject = selected.size() == 1 ? selected.first()->text(0)
                                                 : QStringLiteral("所选的%1项内容").arg(selected.size());
    if (!ConfirmDelete(subject))
        return;
    // The scope is taken once, before any row goes, so all the deletions use the same one.
    TMappingDeletion deletion(SelectedScope());
    BeginDeleteSync();
    {
        const auto end = qScopeGuard([this] { EndDeleteSync(); });
        // Goes from the bottom up because removing a row shifts those below it: with rows 1 and 3
        // selected, 3 goes first and 1 keeps its index.
        for (int i = ListView->topLevelItemCount() - 1; i >= 0; --i) {
            QTreeWidgetItem* item = ListView->topLevelItem(i);
            if (!item->isSelected())
                continue;
            // The mapping goes before its row. If this throws, the row stays listed, the guard
            // still ends the sync, and Finish is not reached.
            deletion.Delete(item->text(0));
            delete item;
        }
    }
    deletion.Finish();
    if (SelectedScope().Level == mlDatabases)
        TFmDBTree::ReloadDatabasesEverywhere();
}

void TFmMapMng::OrderMethod()
{
    EditMappingOrder(SelectedScope());
}

void TFmMapMng::RefreshMethod()
{
    // Rereads the list for the current node; with no current node TreeViewChange returns at once
    // and the rows stay.
    TreeViewChange(TreeView, TreeView->currentItem());
}

void TFmMapMng::FmCustomView1ListViewDblClick()
{
    QTreeWidgetItem* item = SelectedItem();
    if (!item)
        return;
    // A database or table row opens its tree node, so "Orders" leads one level down. A caption
    // with an asterisk, such as "Ord*", is not looked up in the tree and goes on to the editor, as
    // do field rows and names without a node.
    if (SelectedScope().Level != mlFields && !item->text(0).contains(u'*') && FmDBTree1->SelectChildNode(item->text(0)))
        return;
    if (GetPropertyMethodEnabled())
        PropertyMethod();
}

bool TFmMapMng::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ListView && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Exceptions must not leave a Qt event handler, hence RunGuarded. Returning true keeps
            // the key from the list, which would otherwise handle Enter as well.
            RunGuarded([this] { FmCustomView1ListViewDblClick(); });
            return true;
        }
    }
    return TFmTreeListViewer::eventFilter(watched, event);
}
