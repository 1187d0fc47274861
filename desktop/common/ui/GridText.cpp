/*
 * Reads a grid's visible columns through its model and joins them into lines of text for the
 * clipboard or the caller. GatherRows adds each line to the caller's list as it goes, so the lines
 * survive an exception; CopyGridRows relies on this, while GridRowsText lets the exception pass
 * and returns nothing.
 */
#include "desktop/common/ui/GridText.h"
#include "core/common/db/TaskScope.h"
#include "core/common/settings/OptionSet.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTableView>

namespace {

QList<int> VisibleColumns(const QTableView* grid)
{
    QList<int> columns;
    for (int c = 0; c < grid->model()->columnCount(); ++c) {
        if (!grid->isColumnHidden(c))
            columns.append(c);
    }
    return columns;
}

void GatherRows(QTableView* grid, int skipColumns, int skipRows, QStringList& lines)
{
    QAbstractItemModel* model = grid->model();
    // skipColumns counts visible columns only: with 0, 2 and 3 visible, skipping 1 leaves 2 and 3.
    const QList<int> columns = VisibleColumns(grid).mid(skipColumns);
    if (skipRows == 0) {
        QStringList titles;
        for (int c : columns)
            titles.append(model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString());
        lines.append(titles.join(QLatin1Char('\t')));
    }
    TTaskScope task(QStringLiteral("处理中..."));
    for (int row = 0;; ++row) {
        if (row >= model->rowCount()) {
            // A model may load its rows in batches, so the end of the loaded rows is not yet the
            // end of the data. The second check ends the walk when fetching brought no further
            // row.
            if (!model->canFetchMore(QModelIndex()))
                break;
            model->fetchMore(QModelIndex());
            if (row >= model->rowCount())
                break;
        }
        const int count = row + 1;
        if (count % 1000 == 0)
            task.Step(-1, QStringLiteral("已处理记录 %1 千条...").arg(count / 1000));
        if (count < skipRows)
            continue;
        QStringList cells;
        for (int c : columns)
            cells.append(model->index(row, c).data(Qt::DisplayRole).toString());
        lines.append(cells.join(QLatin1Char('\t')));
    }
}

} // namespace

QString GridRowsText(QTableView* grid, int skipColumns, int skipRows)
{
    QStringList lines;
    if (grid->model())
        GatherRows(grid, skipColumns, skipRows, lines);
    // No lines give an empty text rather than a lone line end.
    return lines.isEmpty() ? QString() : lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

void CopyGridRows(QTableView* grid)
{
    if (!grid->model())
        return;
    QStringList lines;
    try {
        GatherRows(grid, 0, 0, lines);
    } catch (...) {
        // Puts the gathered lines on the clipboard before the exception goes on to the caller.
        QGuiApplication::clipboard()->setText(lines.isEmpty() ? QString() : lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
        throw;
    }
    QGuiApplication::clipboard()->setText(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

void CopyGridField(QTableView* grid)
{
    const QModelIndex current = grid->currentIndex();
    if (current.isValid())
        QGuiApplication::clipboard()->setText(current.data(Qt::DisplayRole).toString());
}

QList<int> GridTextColumns(QTableView* grid)
{
    QList<int> text;
    if (!grid->model() || ReadOptionInteger(QStringLiteral("DB"), QStringLiteral("ExcelFormat"), 1) == 0)
        return text;
    const QList<int> columns = VisibleColumns(grid);
    const QAbstractItemModel* model = grid->model();
    for (int i = 0; i < columns.size(); ++i) {
        // The first row speaks for its whole column. In a grid without rows the defaults apply,
        // and every visible column counts as text.
        const QModelIndex sample = model->index(0, columns[i]);
        const int align = sample.isValid() ? sample.data(Qt::TextAlignmentRole).toInt() : 0;
        const int type = sample.isValid() ? sample.data(Qt::EditRole).metaType().id() : QMetaType::QString;
        const bool rightAligned = (align & Qt::AlignRight) != 0;
        const bool dateTime = type == QMetaType::QDate || type == QMetaType::QTime || type == QMetaType::QDateTime;
        const bool blob = type == QMetaType::QByteArray;
        // Stores the position among the visible columns: with column 1 hidden, model column 2 is
        // reported as 1.
        if (!rightAligned && !dateTime && !blob)
            text.append(i);
    }
    return text;
}
