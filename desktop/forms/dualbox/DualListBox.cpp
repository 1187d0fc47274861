/*
 * A list widget that passes keys, double-clicks, its context menu and drags to the dual list frame
 * around it and leaves the moving of items to that frame. Its handlers look the frame up through
 * the parent chain when an event arrives; without one, a drag does not start. A drag runs from
 * startDrag through enter, move and drop, and the frame is asked at each move whether the point
 * takes the drop. Model changes raise Stale, and paintEvent adds the outlined row.
 */
#include "desktop/forms/dualbox/DualListBox.h"
#include "desktop/forms/dualbox/DualBox.h"
#include "desktop/shell/Guarded.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>

namespace {
// A drag of the frame's lists carries only this mark; the items it moves are the
// selected items of the list it started from.
const QString DragMark = QStringLiteral("application/x-quillmere-dual-list");
}

TDualListBox::TDualListBox(QWidget* parent) : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setUniformItemSizes(true);
    setDragEnabled(true);
    setAcceptDrops(true);
    // Qt's own drop marker stays off because paintEvent draws the outline around FOutlinedRow
    // instead.
    setDropIndicatorShown(false);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    // The signals do not tell who made a change, so an edit by the frame raises Stale as well.
    const auto stale = [this] { Stale = true; };
    connect(model(), &QAbstractItemModel::rowsInserted, this, stale);
    connect(model(), &QAbstractItemModel::rowsRemoved, this, stale);
    connect(model(), &QAbstractItemModel::rowsMoved, this, stale);
    connect(model(), &QAbstractItemModel::dataChanged, this, stale);
    connect(model(), &QAbstractItemModel::modelReset, this, stale);
    connect(model(), &QAbstractItemModel::layoutChanged, this, stale);
}

TDualListBox::~TDualListBox()
{
    // The list's base clears its model after this part is gone; its signals must
    // no longer reach this object then.
    model()->disconnect(this);
}

TFmDualBox* TDualListBox::Frame() const
{
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* frame = qobject_cast<TFmDualBox*>(w))
            return frame;
    return nullptr;
}

void TDualListBox::SetOutlinedRow(int row)
{
    if (row == FOutlinedRow)
        return;
    FOutlinedRow = row;
    viewport()->update();
}

int TDualListBox::RowAt(const QPoint& point) const
{
    const QModelIndex index = indexAt(point);
    return index.isValid() ? index.row() : -1;
}

int TDualListBox::SelectedCount() const
{
    int count = 0;
    // Selected rows 2 to 5 and row 8 form two ranges of heights 4 and 1, which gives 5.
    for (const QItemSelectionRange& range : selectionModel()->selection())
        count += range.height();
    return count;
}

void TDualListBox::keyPressEvent(QKeyEvent* event)
{
    // Stays false without a frame or when the frame declines, and the key then gets the list's
    // normal handling.
    bool taken = false;
    if (TFmDualBox* frame = Frame())
        RunGuarded([&] { taken = frame->SrcListKeyDown(this, event->key(), event->modifiers()); });
    if (taken)
        event->accept();
    else
        QListWidget::keyPressEvent(event);
}

void TDualListBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    QListWidget::mouseDoubleClickEvent(event);
    TFmDualBox* frame = Frame();
    if (!frame || event->button() != Qt::LeftButton)
        return;
    RunGuarded([&] {
        if (this == frame->SrcList)
            frame->SrcListDblClick();
        else
            frame->DstListDblClick();
    });
}

void TDualListBox::contextMenuEvent(QContextMenuEvent* event)
{
    // The menu's commands act on the focused list: the one it was opened on.
    setFocus(Qt::PopupFocusReason);
    if (TFmDualBox* frame = Frame())
        frame->ShowPopup(this, event->globalPos());
}

// Replaces the base method, which would remove the dragged rows itself after a move; here the
// frame decides what moves at the drop. exec returns when the drag is over, so the start and end
// calls bracket it, also when it was cancelled.
void TDualListBox::startDrag(Qt::DropActions)
{
    TFmDualBox* frame = Frame();
    if (!frame || selectionModel()->selection().isEmpty())
        return;
    auto* data = new QMimeData;
    data->setData(DragMark, QByteArray());
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    RunGuarded([frame] { frame->SrcListStartDrag(); });
    drag->exec(Qt::MoveAction);
    RunGuarded([frame] { frame->SrcListEndDrag(); });
}

// The source is null for a drag from another program, so the mark alone does not let one in.
void TDualListBox::dragEnterEvent(QDragEnterEvent* event)
{
    // Only drags of the frame's own lists come in; the moves decide per point.
    if (event->mimeData()->hasFormat(DragMark) && event->source() && Frame()
        && (event->source() == Frame()->SrcList || event->source() == Frame()->DstList))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TDualListBox::dragMoveEvent(QDragMoveEvent* event)
{
    TFmDualBox* frame = Frame();
    bool accepted = false;
    if (frame) {
        RunGuarded([&] {
            const QPoint point = event->position().toPoint();
            accepted = this == frame->SrcList ? frame->SrcListDragOver(event->source(), point)
                                              : frame->DstListDragOver(event->source(), point);
        });
    }
    if (accepted) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void TDualListBox::dragLeaveEvent(QDragLeaveEvent* event)
{
    if (TFmDualBox* frame = Frame())
        RunGuarded([&] { frame->ListDragLeave(this); });
    event->accept();
}

void TDualListBox::dropEvent(QDropEvent* event)
{
    TFmDualBox* frame = Frame();
    if (!frame)
        return;
    RunGuarded([&] {
        const QPoint point = event->position().toPoint();
        if (this == frame->SrcList)
            frame->SrcListDragDrop(event->source(), point);
        else
            frame->DstListDragDrop(event->source(), point);
    });
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void TDualListBox::paintEvent(QPaintEvent* event)
{
    QListWidget::paintEvent(event);
    // The row may lie past the end once items were removed, so it is checked at each paint.
    if (FOutlinedRow < 0 || FOutlinedRow >= count())
        return;
    QPainter painter(viewport());
    painter.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
    // drawRect with a one-pixel pen covers one pixel more than the rectangle's width and height:
    // for an item of 100 by 16 it is given 99 by 15 to stay inside.
    painter.drawRect(visualItemRect(item(FOutlinedRow)).adjusted(0, 0, -1, -1));
}
