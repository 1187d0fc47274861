/*
 * Paints a chart, caches where its parts lie, and turns mouse input into callbacks, zooming and
 * scrolling. Each painting stores a fresh layout, while a change or resize drops it, and Layout()
 * computes one when it is needed sooner. A press looks up the hit part, tells the owner, and may
 * then start a drag with its own copy of the layout. Moves and the release work from that copy
 * until the drag ends.
 */
#include "desktop/charts/ChartView.h"
#include "desktop/shell/Guarded.h"
#include "platform/chart/ChartRenderer.h"
#include "platform/chart/DBChart.h"

#include <QMouseEvent>
#include <QPainter>

TChartView::TChartView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ChartView"));
    // Without tracking Qt reports moves only while a button is held, and OnMouseMove would miss
    // plain hovering.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // Qt then skips erasing the background, which is why paintEvent fills the widget itself when
    // there is no chart.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TChartView::SetChart(TDBChart* chart)
{
    // Cuts the link to the previous chart first, so its later changes no longer reach this view.
    disconnect(FChangedLink);
    FChart = chart;
    FLayout.reset();
    FDrag = TDrag::None;
    if (chart) {
        FChangedLink = connect(chart, &TDBChart::Changed, this, &TChartView::ChartChanged);
        FollowSize();
    }
    update();
}

void TChartView::ChartChanged()
{
    // The layout names the chart's layers: a layer taken away must not be hit.
    FLayout.reset();
    update();
}

const TChartLayout& TChartView::Layout()
{
    if (!FLayout) {
        TChartLayout layout;
        if (FChart)
            RenderChart(*FChart, size().expandedTo(QSize(1, 1)), &layout);
        FLayout = std::move(layout);
    }
    return *FLayout;
}

TChartHit TChartView::HitTest(const QPoint& point) const
{
    // Finds nothing between a change and the next painting, since a const method cannot fill the
    // cache; Layout() can.
    return FLayout ? FLayout->HitTest(point) : TChartHit();
}

QImage TChartView::Picture() const
{
    QImage image(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    image.fill(Qt::white);
    if (FChart) {
        QPainter painter(&image);
        DrawChart(*FChart, painter, image.rect());
    }
    return image;
}

void TChartView::FollowSize()
{
    if (!FChart || FChart->Align() != ChartKit::alClient)
        return;
    // Keeps the size change from emitting Changed. The callers drop the layout themselves.
    const QSignalBlocker quiet(FChart);
    FChart->SetWidth(width());
    FChart->SetHeight(height());
}

void TChartView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!FChart) {
        painter.fillRect(rect(), palette().window());
        return;
    }
    FLayout = DrawChart(*FChart, painter, rect());
    if (FDrag == TDrag::Zoom) {
        painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRect(FDragFrom, FDragTo).normalized());
    }
}

void TChartView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    FollowSize();
    FLayout.reset();
}

void TChartView::mousePressEvent(QMouseEvent* event)
{
    RunGuarded([&] {
        if (!FChart)
            return;
        const QPoint at = event->position().toPoint();
        CancelMouse = false;
        const TChartHit hit = Layout().HitTest(at);
        if (hit.Part == TChartPart::Series && hit.Series && OnClickSeries)
            OnClickSeries(hit.Series, hit.PointIndex);
        // The click handler may have taken the chart away; FChart is a QPointer and becomes null
        // if the chart is deleted. Layout() is asked again below because the handler may also have
        // changed the chart.
        if (CancelMouse || !FChart)
            return;
        FDragFrom = FDragTo = at;
        FDragLayout = Layout();
        if (event->button() == Qt::LeftButton && FChart->AllowZoom())
            FDrag = TDrag::Zoom;
        else if (event->button() == Qt::RightButton && FChart->AllowPanning() != ChartKit::pmNone)
            FDrag = TDrag::Scroll;
    });
}

void TChartView::mouseMoveEvent(QMouseEvent* event)
{
    RunGuarded([&] {
        const QPoint at = event->position().toPoint();
        if (FDrag == TDrag::Zoom) {
            FDragTo = at;
            update();
        } else if (FDrag == TDrag::Scroll && FChart) {
            // Scrolled from where the drag began, so that moves faster than the
            // painting add up exactly.
            FDragLayout.ScrollBy(*FChart, at - FDragFrom);
        }
        if (OnMouseMove)
            OnMouseMove(at);
    });
}

void TChartView::mouseReleaseEvent(QMouseEvent* event)
{
    RunGuarded([&] {
        const TDrag drag = FDrag;
        FDrag = TDrag::None;
        if (drag == TDrag::Zoom && FChart) {
            // Both distances must be under 3 pixels to count as a click: 2 across and 2 down is
            // one, 2 across and 3 down zooms.
            const QPoint to = event->position().toPoint();
            // A click is no drag, however the hand shook.
            if (qAbs(to.x() - FDragFrom.x()) < 3 && qAbs(to.y() - FDragFrom.y()) < 3) {
                update();
                return;
            }
            // Dragged up and to the left, the rectangle has a negative size: the
            // kit takes it back to the axes' own scales.
            FDragLayout.ZoomRect(*FChart, QRect(FDragFrom, QSize(to.x() - FDragFrom.x(), to.y() - FDragFrom.y())));
            update();
        }
    });
}

void TChartView::mouseDoubleClickEvent(QMouseEvent* event)
{
    RunGuarded([&] {
        // Qt sends another release after a double click; with no drag left, that release does
        // nothing.
        FDrag = TDrag::None;
        CancelMouse = false;
        if (OnDblClick)
            OnDblClick(event->position().toPoint());
    });
}
