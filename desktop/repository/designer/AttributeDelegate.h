#pragma once
#include "core/repository/designercore/AttributeRow.h"

#include <QStyledItemDelegate>
#include <functional>

// The editors of the attribute grid's value column: a combo box for a pick-list row
// (any text may still be typed; validation decides), a line with a "..." button for a
// row with a typed editor, a plain line otherwise. Every keystroke is written back,
// so the document always holds what the grid shows.
class TAttributeDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    // rowOf gives the row's schema facts; ellipsis runs the typed editor of the
    // current row after the cell's editor has closed.
    TAttributeDelegate(std::function<const TAttributeRow*(int row)> rowOf, std::function<void()> ellipsis,
                       QObject* parent);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

private:
    std::function<const TAttributeRow*(int row)> FRowOf;
    std::function<void()> FEllipsis;
};
