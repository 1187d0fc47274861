#pragma once
#include <QStyledItemDelegate>

class TFmGridEditor;

// Paints and edits the cells of the frame's grids: the highlight colour of a field
// whose condition holds, the current row in its own colour, and a drop-down of the
// code list's display texts for a coded column, and the "..." button of the date-time
// picker on the selected cell of a date or time column.
class TGridCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    TGridCellDelegate(TFmGridEditor* frame, QObject* parent);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

    // Where the "..." button sits in a cell.
    static QRect ButtonRect(const QRect& cell);

private:
    TFmGridEditor* FFrame;
    mutable QWidget* FCommitting = nullptr;  // the editor whose value is being written
};
