/*
 * Draws the cells of the frame's grids, supplies their editors and handles clicks on the date-time
 * button. What differs by column (condition, pick list, button) is asked of the frame by column
 * number, which is also the field's index in the dataset. An edit runs from createEditor through
 * setEditorData to setModelData, where a failed write is caught and reported later. Painting and
 * click handling share ButtonRect, so the button reacts exactly where it is drawn.
 */
#include "desktop/dataviews/gridframe/GridCellDelegate.h"
#include "core/common/Conditions.h"
#include "desktop/dataviews/gridframe/GridEditor.h"
#include "desktop/shell/Application.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/base/Colors.h"
#include <QComboBox>
#include <QMouseEvent>
#include <QPainter>
#include <QTableView>
#include <QTimer>

// The frame passes itself both as `frame` and as the QObject parent, so it owns the delegate and
// the plain FFrame pointer needs no null check.
TGridCellDelegate::TGridCellDelegate(TFmGridEditor* frame, QObject* parent)
    : QStyledItemDelegate(parent), FFrame(frame)
{
}

void TGridCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // A working copy: its text, colours and rectangle change below, while option.rect keeps the
    // full cell for placing the button.
    QStyleOptionViewItem opt(option);
    TDataSet* d = FFrame->DataSet();
    auto* grid = qobject_cast<QTableView*>(const_cast<QWidget*>(option.widget));
    // Only fields with a condition are tested, so painting stays cheap.
    const QString condition = FFrame->ConditionOf(index.column());
    initStyleOption(&opt, index);
    // Tints the other cells of the current row; the current cell keeps its normal selected look.
    // The frame updates the whole viewport of DBGrid2 when its row changes, as the tint reaches
    // cells whose own selection did not change.
    if (grid && grid->currentIndex().isValid() && grid->currentIndex().row() == index.row() &&
        grid->currentIndex() != index) {
        painter->fillRect(opt.rect, FFrame->SelRowQColor());
        // Without this a background brush from the model would be painted over the tint.
        opt.backgroundBrush = QBrush();
    }
    // Pictures and other binary values are named, not shown as their bytes.
    if (d && index.column() < d->FieldCount()) {
        const TField* field = d->Fields(index.column());
        // Memo fields keep their text, and a blob whose text is empty stays blank instead of being
        // named.
        if (field->IsBlob() && field->DataType() != ftMemo && field->DataType() != ftFmtMemo && !opt.text.isEmpty())
            opt.text = field->DataType() == ftGraphic ? QStringLiteral("(图形)") : QStringLiteral("(大对象)");
    }
    if (d && !condition.isEmpty()) {
        TField* field = d->Fields(index.column());
        // The test uses the edit value, not the display text, so a coded column is matched by what
        // its edit role returns.
        if (MatchCondition(condition, index.data(Qt::EditRole).toString(), !field->IsNumeric()))
            opt.palette.setColor(QPalette::Text, QColor::fromRgb(ColorToRgb(field->Tag)));
    }
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : nullptr;
    // At most one cell per grid shows the button, the current one.
    const bool button = grid && grid->currentIndex() == index && FFrame->HasDateTimeButton(index.column());
    if (button)
        opt.rect.setRight(ButtonRect(option.rect).left() - 1);
    if (style)
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
    else
        QStyledItemDelegate::paint(painter, opt, index);
    if (button && style) {
        QStyleOptionButton push;
        push.initFrom(widget);
        // Set after initFrom, which fills in the widget's own rectangle. It is taken from
        // option.rect because opt.rect already ends left of the button.
        push.rect = ButtonRect(option.rect);
        push.text = QStringLiteral("...");
        push.state |= QStyle::State_Raised;
        style->drawControl(QStyle::CE_PushButton, &push, painter, widget);
    }
}

QRect TGridCellDelegate::ButtonRect(const QRect& cell)
{
    // At most 18 pixels, and never more than half the cell. A cell spanning x 0 to 99 gets a
    // button from 82 to 99, leaving the text 0 to 81; one 20 wide gets a 10 pixel button.
    const int width = qMin(18, cell.width() / 2);
    return QRect(cell.right() - width + 1, cell.top(), width, cell.height());
}

bool TGridCellDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                    const QModelIndex& index)
{
    auto* grid = qobject_cast<QTableView*>(const_cast<QWidget*>(option.widget));
    // Tested on release, when the press has normally made the cell current, so a single click can
    // both select a cell and open the picker.
    if (event->type() == QEvent::MouseButtonRelease && grid && grid->currentIndex() == index &&
        FFrame->HasDateTimeButton(index.column())) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && ButtonRect(option.rect).contains(mouse->position().toPoint())) {
            FFrame->DBGrid1EditButtonClick(grid);
            // Reports the click as handled, so the base delegate does not see it.
            return true;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

QWidget* TGridCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                         const QModelIndex& index) const
{
    // Large objects open in their viewer windows instead of a cell editor.
    if (TDataSet* d = FFrame->DataSet(); d && index.column() < d->FieldCount() && d->Fields(index.column())->IsBlob())
        return nullptr;
    const QStringList picks = FFrame->PickListOf(index.column());
    if (picks.isEmpty())
        return QStyledItemDelegate::createEditor(parent, option, index);
    auto* combo = new QComboBox(parent);
    // Editable, so a text missing from the list can still be typed.
    combo->setEditable(true);
    combo->addItems(picks);
    return combo;
}

void TGridCellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        // On an editable combo this fills the edit line even when the text matches no entry, so
        // the present value is not lost.
        combo->setCurrentText(index.data(Qt::DisplayRole).toString());
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void TGridCellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    // A post the database refuses (another user changed the row) is shown once the
    // grid has closed the cell's editor: it must not unwind through the grid, which
    // would keep an editor it no longer has. The edit stays with the record.
    try {
        // The display text goes through the field's text hook, which stores its code.
        if (auto* combo = qobject_cast<QComboBox*>(editor))
            model->setData(index, combo->currentText(), Qt::EditRole);
        else
            QStyledItemDelegate::setModelData(editor, model, index);
    } catch (...) {
        // The exception pointer keeps the error alive after this handler ends; the zero delay
        // shows it once control is back in the event loop.
        QTimer::singleShot(0, [error = std::current_exception()] { ShowException(error); });
    }
}
