/*
 * Keeps the condition rows in a four-column item model and edits each cell in a combo box. The
 * delegate asks the grid for the column's pick list when an editor opens and writes the text back
 * to the model on commit. Text still being typed is not in the model, so AppendRow, DeleteRow and
 * Rows commit an open editor before they touch the rows.
 */
#include "desktop/dataviews/filter/FilterGrid.h"

#include <QComboBox>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QStyledItemDelegate>

namespace {

// Every cell edits in a combo box that offers its column's pick list and takes any
// text.
class TPickListDelegate : public QStyledItemDelegate {
public:
    explicit TPickListDelegate(TFilterGrid* grid) : QStyledItemDelegate(grid), FGrid(grid) {}
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        auto* combo = new QComboBox(parent);
        combo->setEditable(true);
        // Without this, pressing Enter would add the typed text to the combo's list.
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->addItems(FGrid->PickListOf(index.column()));
        return combo;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        // Filling the list has selected its first entry; setting the cell's own text replaces
        // that, so an empty cell stays empty.
        static_cast<QComboBox*>(editor)->setCurrentText(index.data(Qt::EditRole).toString());
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        model->setData(index, static_cast<QComboBox*>(editor)->currentText(), Qt::EditRole);
    }

private:
    TFilterGrid* FGrid;
};

}  // namespace

TFilterGrid::TFilterGrid(QWidget* parent) : QTableView(parent), FModel(new QStandardItemModel(0, 4, this))
{
    FModel->setHorizontalHeaderLabels(
        {QStringLiteral("列或值"), QStringLiteral("比较符"), QStringLiteral("列或值"), QStringLiteral("与/或")});
    setModel(FModel);
    setItemDelegate(new TPickListDelegate(this));
    // These triggers include the change of the current cell, so in a visible grid moving to a cell
    // is enough to open its editor, also when AppendRow does the moving.
    setEditTriggers(QAbstractItemView::AllEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setShowGrid(true);
    setTabKeyNavigation(true);
    setColumnWidth(0, 190);
    setColumnWidth(1, 60);
    setColumnWidth(2, 190);
    setColumnWidth(3, 60);
    horizontalHeader()->setStretchLastSection(true);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 10);
    AppendRow();
}

void TFilterGrid::SetOperands(const QStringList& labels)
{
    FOperands = labels;
}

QStringList TFilterGrid::PickListOf(int column) const
{
    switch (column) {
    case 1:
        return {QStringLiteral("="), QStringLiteral("<>"), QStringLiteral(">="), QStringLiteral("<="),
                QStringLiteral(">"), QStringLiteral("<"), QStringLiteral("like")};
    case 3:
        return {QStringLiteral("并且"), QStringLiteral("或者")};
    // Columns 0 and 2 are the operands. The list is read when an editor is created, so new labels
    // show from the next editor on.
    default:
        return FOperands;
    }
}

void TFilterGrid::AppendRow()
{
    CommitOpenEditor();
    QList<QStandardItem*> cells;
    for (int c = 0; c < 4; ++c)
        cells << new QStandardItem();
    FModel->appendRow(cells);
    setCurrentIndex(FModel->index(FModel->rowCount() - 1, 0));
}

void TFilterGrid::DeleteRow()
{
    CommitOpenEditor();
    // Without a current cell the last row goes: with three rows that is row 2. An empty model
    // gives -1 and nothing is removed.
    const int row = currentIndex().isValid() ? currentIndex().row() : FModel->rowCount() - 1;
    if (row < 0)
        return;
    FModel->removeRow(row);
    if (FModel->rowCount() == 0)
        AppendRow();
}

QList<QStringList> TFilterGrid::Rows()
{
    CommitOpenEditor();
    QList<QStringList> rows;
    for (int r = 0; r < FModel->rowCount(); ++r) {
        QStringList cells;
        // A row counts as touched by what it holds now: one typed into and then cleared is left
        // out, while one with just a connector is returned.
        bool touched = false;
        for (int c = 0; c < 4; ++c) {
            cells << FModel->index(r, c).data(Qt::EditRole).toString();
            touched = touched || !cells.last().isEmpty();
        }
        if (touched)
            rows << cells;
    }
    return rows;
}

void TFilterGrid::SetRows(const QList<QStringList>& rows)
{
    FModel->removeRows(0, FModel->rowCount());
    for (const QStringList& row : rows) {
        QList<QStandardItem*> cells;
        // value() gives an empty string past the end, so a short row is padded: (a, =) becomes a,
        // = and two empty cells.
        for (int c = 0; c < 4; ++c)
            cells << new QStandardItem(row.value(c));
        FModel->appendRow(cells);
    }
    if (FModel->rowCount() == 0)
        AppendRow();
}

void TFilterGrid::CommitOpenEditor()
{
    if (state() != QAbstractItemView::EditingState)
        return;
    // The open cell editor is the combo box on the viewport.
    for (auto* editor : viewport()->findChildren<QComboBox*>(Qt::FindDirectChildrenOnly)) {
        // The commit has to come first, since closing an editor writes nothing to the model.
        // NoHint keeps the view from moving on to another cell and opening that one.
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}
