/*
 * Docks a page's aligned child widgets to its edges, shrinking the free rectangle with each one.
 * SetAlign maintains the item list and calls Realign, which runs setGeometry over the parent's
 * whole rectangle; setGeometry fetches each side's widgets through SideInOrder. No stacking order
 * is stored: it is read anew from the widgets' current positions, so a widget must stand in its
 * intended place before it is aligned.
 */
#include "desktop/forms/definedform/AlignLayout.h"

#include <QWidget>
#include <algorithm>

namespace {

// The position by which controls of one side are stacked: nearer the side first.
int StackKey(const QWidget* w, int align)
{
    // The far sides are negated so that an ascending sort starts at the edge: of two bottom
    // controls ending at 100 and 80, the keys are -100 and -80, and the one at 100 comes first.
    switch (align) {
    case alTop: return w->y();
    case alBottom: return -(w->y() + w->height());
    case alLeft: return w->x();
    case alRight: return -(w->x() + w->width());
    default: return 0;
    }
}

// Hidden on purpose, not merely not shown yet (as every control is while the form
// is built).
bool ExplicitlyHidden(const QWidget* w)
{
    return w->isHidden() && w->testAttribute(Qt::WA_WState_ExplicitShowHide);
}

} // namespace

TAlignLayout::TAlignLayout(QWidget* parent) : QLayout(parent)
{
    setContentsMargins(0, 0, 0, 0);
    setSpacing(0);
}

TAlignLayout::~TAlignLayout()
{
    // Deleting a QWidgetItem leaves its widget alone; the widget belongs to its parent.
    for (const TItem& item : std::as_const(FItems))
        delete item.Item;
}

void TAlignLayout::SetAlign(QWidget* widget, int align)
{
    const bool aligned = align > alNone && align <= alClient;
    for (qsizetype i = 0; i < FItems.size(); ++i) {
        if (FItems[i].Item->widget() != widget)
            continue;
        if (aligned) {
            FItems[i].Align = align;
        } else {
            // Only the item goes. The widget keeps the geometry it had last, and the others close
            // up over its place in Realign.
            delete FItems.takeAt(i).Item;
        }
        Realign();
        return;
    }
    if (aligned) {
        addChildWidget(widget);
        FItems.append({new QWidgetItem(widget), align});
    }
    Realign();
}

int TAlignLayout::AlignOf(const QWidget* widget) const
{
    for (const TItem& item : FItems) {
        if (item.Item->widget() == widget)
            return item.Align;
    }
    return alNone;
}

QList<TAlignLayout::TItem> TAlignLayout::SideInOrder(int align) const
{
    QList<TItem> side;
    for (const TItem& item : FItems) {
        if (item.Align == align && item.Item->widget() && !ExplicitlyHidden(item.Item->widget()))
            side.append(item);
    }
    // Stable, so controls at the same position keep the order in which they were added.
    std::stable_sort(side.begin(), side.end(), [align](const TItem& a, const TItem& b) {
        return StackKey(a.Item->widget(), align) < StackKey(b.Item->widget(), align);
    });
    return side;
}

QWidget* TAlignLayout::ControlBefore(const QWidget* splitter) const
{
    // A splitter that is not aligned gives alNone, for which no item is held, so the result is
    // null.
    const int align = AlignOf(splitter);
    QWidget* before = nullptr;
    for (const TItem& item : SideInOrder(align)) {
        if (item.Item->widget() == splitter)
            return before;
        before = item.Item->widget();
    }
    return nullptr;
}

void TAlignLayout::Realign()
{
    if (parentWidget())
        setGeometry(parentWidget()->rect());
}

void TAlignLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    QRect rest = rect;
    // The order decides who gets the corners: top and bottom span the full width, left and right
    // share the height between them, and the client gets the remainder.
    for (const int align : {int(alTop), int(alBottom), int(alLeft), int(alRight), int(alClient)}) {
        for (const TItem& item : SideInOrder(align)) {
            QWidget* w = item.Item->widget();
            const int width = w->width();
            const int height = w->height();
            switch (align) {
            case alTop:
                w->setGeometry(rest.left(), rest.top(), rest.width(), height);
                rest.setTop(rest.top() + height);
                break;
            case alBottom:
                // QRect's bottom is the last row inside, hence the + 1: with rows 0 to 99 left and
                // a height of 20, the control starts at 80 and the rest ends at 79.
                w->setGeometry(rest.left(), rest.bottom() + 1 - height, rest.width(), height);
                rest.setBottom(rest.bottom() - height);
                break;
            case alLeft:
                w->setGeometry(rest.left(), rest.top(), width, rest.height());
                rest.setLeft(rest.left() + width);
                break;
            case alRight:
                w->setGeometry(rest.right() + 1 - width, rest.top(), width, rest.height());
                rest.setRight(rest.right() - width);
                break;
            default:
                // The rest is not reduced here, so several client controls lie over one another in
                // the same rectangle.
                w->setGeometry(rest);
                break;
            }
        }
    }
}

void TAlignLayout::addItem(QLayoutItem* item)
{
    FItems.append({item, alClient});
}

QLayoutItem* TAlignLayout::itemAt(int index) const
{
    return index >= 0 && index < FItems.size() ? FItems.at(index).Item : nullptr;
}

QLayoutItem* TAlignLayout::takeAt(int index)
{
    // The caller owns the item taken out; an index out of range gives null, which QLayout's
    // callers use to end their loops.
    return index >= 0 && index < FItems.size() ? FItems.takeAt(index).Item : nullptr;
}

int TAlignLayout::count() const
{
    return int(FItems.size());
}

QSize TAlignLayout::sizeHint() const
{
    // Large enough for every control where it stands now.
    QRect bounds;
    if (const QWidget* parent = parentWidget()) {
        for (const QWidget* child : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            // Measured from the origin, so the margin before a control counts too: one at x 10
            // with width 50 needs 60. Unaligned children are included, which is why the parent's
            // children are walked and not FItems.
            if (!child->isWindow() && !ExplicitlyHidden(child))
                bounds |= QRect(QPoint(0, 0), child->geometry().bottomRight());
        }
    }
    return bounds.size().expandedTo(QSize(100, 50));
}

QSize TAlignLayout::minimumSize() const
{
    return QSize(0, 0);
}
