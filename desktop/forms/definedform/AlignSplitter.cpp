/*
 * Turns a mouse drag into a new size for the neighbouring control. The press looks the control up
 * in the parent's TAlignLayout and records the starting point and size, each move resizes it and
 * has the layout run again, and the release forgets it.
 */
#include "desktop/forms/definedform/AlignSplitter.h"
#include "desktop/forms/definedform/AlignLayout.h"

#include <QMouseEvent>

namespace {
constexpr int Thickness = 3;
constexpr int MinControlSize = 30;
}

TAlignSplitter::TAlignSplitter(QWidget* parent, int align) : QWidget(parent), FAlign(align)
{
    setObjectName(QStringLiteral("Splitter"));
    // Both dimensions are set because the layout keeps only the one across the side and stretches
    // the other.
    resize(Thickness, Thickness);
    setCursor(Horizontal() ? Qt::SplitHCursor : Qt::SplitVCursor);
}

bool TAlignSplitter::Horizontal() const
{
    return FAlign == alLeft || FAlign == alRight;
}

void TAlignSplitter::mousePressEvent(QMouseEvent* event)
{
    auto* layout = qobject_cast<TAlignLayout*>(parentWidget() ? parentWidget()->layout() : nullptr);
    FControl = layout ? layout->ControlBefore(this) : nullptr;
    // Global coordinates, since the splitter itself moves during the drag and local ones would
    // shift with it.
    FStart = event->globalPosition().toPoint();
    if (FControl)
        FStartSize = Horizontal() ? FControl->width() : FControl->height();
}

void TAlignSplitter::mouseMoveEvent(QMouseEvent* event)
{
    if (!FControl || !(event->buttons() & Qt::LeftButton))
        return;
    const QPoint moved = event->globalPosition().toPoint() - FStart;
    // Towards its own side the control shrinks, away from it it grows.
    const int delta = Horizontal() ? moved.x() : moved.y();
    const int grown = FAlign == alLeft || FAlign == alTop ? delta : -delta;
    // Reckoned from the size at the press: from 100, a drag of -90 gives 10, raised to 30.
    const int size = qMax(MinControlSize, FStartSize + grown);
    if (Horizontal())
        FControl->resize(size, FControl->height());
    else
        FControl->resize(FControl->width(), size);
    if (auto* layout = qobject_cast<TAlignLayout*>(parentWidget()->layout()))
        layout->Realign();
}

void TAlignSplitter::mouseReleaseEvent(QMouseEvent*)
{
    FControl = nullptr;
}
