/*
 * Gathers the rows or nodes of a list, tree or list box into one string and hands it to the
 * clipboard in a single call at the end. The two long copies run inside a task and count their
 * lines, so an exception from a progress step leaves the clipboard as it was.
 */
#include "desktop/common/ui/CopyText.h"
#include "core/common/db/TaskScope.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QListWidget>
#include <QTreeWidget>

namespace {

const QString CrLf = QStringLiteral("\r\n");

void StepEveryThousand(TTaskScope& task, int count)
{
    if (count % 1000 == 0)
        task.Step(-1, QStringLiteral("已处理记录 %1 千条...").arg(count / 1000));
}

// Writes the node before its children, so a subtree reads top down; a node at level 2 starts with
// two tabs. count is shared through the whole recursion to keep progress running across branches.
void TreeLines(QTreeWidgetItem* node, int level, QString& text, TTaskScope& task, int& count)
{
    text += QString(level, QLatin1Char('\t')) + node->text(0) + CrLf;
    StepEveryThousand(task, ++count);
    for (int i = 0; i < node->childCount(); ++i)
        TreeLines(node->child(i), level + 1, text, task, count);
}

} // namespace

void CopyListViewAsText(QTreeView* view, bool allItems)
{
    const QAbstractItemModel* model = view->model();
    const QItemSelectionModel* selection = view->selectionModel();
    const int columns = model->columnCount();
    QString text;
    {
        TTaskScope task(QStringLiteral("处理中..."));
        int count = 0;
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex caption = model->index(row, 0);
            if (!allItems && !selection->isSelected(caption))
                continue;
            // A row's sub-items are the cells it has: the trailing ones it never set
            // add no empty fields.
            int cells = columns;
            // With 5 columns and nothing in the last two, cells drops from 5 to 3. An invalid cell
            // before a filled one still yields an empty field, so later values keep their column.
            while (cells > 1 && !model->index(row, cells - 1).data().isValid())
                --cells;
            QString line = caption.data().toString() + QLatin1Char('\t');
            QStringList subItems;
            for (int c = 1; c < cells; ++c)
                subItems.append(model->index(row, c).data().toString());
            line += subItems.join(QLatin1Char('\t'));
            text += line + CrLf;
            StepEveryThousand(task, ++count);
        }
    }
    QGuiApplication::clipboard()->setText(text);
}

void CopyTreeViewAsText(QTreeWidget* tree, bool whole)
{
    if (!whole) {
        // The current node can be unselected; then the clipboard is left untouched.
        if (QTreeWidgetItem* node = tree->currentItem(); node && node->isSelected())
            QGuiApplication::clipboard()->setText(node->text(0));
        return;
    }
    QString text;
    {
        TTaskScope task(QStringLiteral("处理中..."));
        int count = 0;
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            TreeLines(tree->topLevelItem(i), 0, text, task, count);
    }
    QGuiApplication::clipboard()->setText(text);
}

void CopyListBoxSelection(QListWidget* box)
{
    QString text;
    for (int i = 0; i < box->count(); ++i) {
        if (box->item(i)->isSelected())
            text += box->item(i)->text() + CrLf;
    }
    // With nothing selected this puts empty text on the clipboard, replacing what was there.
    QGuiApplication::clipboard()->setText(text);
}

void ExpandAllNodes(QTreeWidget* tree, bool expand)
{
    // Painting is held back until the whole tree has changed.
    tree->setUpdatesEnabled(false);
    if (expand)
        tree->expandAll();
    else
        tree->collapseAll();
    tree->setUpdatesEnabled(true);
}
