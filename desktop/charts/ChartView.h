#pragma once
#include "platform/chart/ChartLayout.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class TChartSeries;
class TDBChart;

// The widget that shows a chart of the chart kit: it draws the chart into itself
// and repaints when the chart changes; the chart follows its size while the chart
// fills its parent (Align alClient). It tells its owner of clicks on a layer,
// double clicks and mouse moves, and turns mouse drags into the chart's zoom (left
// button, when AllowZoom) and scrolling (right button, as AllowPanning allows). A
// handler that sets CancelMouse stops the drag its click would start.
class TChartView : public QWidget {
    Q_OBJECT
public:
    explicit TChartView(QWidget* parent = nullptr);

    TDBChart* Chart() const { return FChart; }
    // Shows the chart (not owned).
    void SetChart(TDBChart* chart);
    // Where everything lies as last drawn, or, before the first painting after a
    // change, as the chart would be drawn now.
    const TChartLayout& Layout();
    // The part of the chart at a point of the widget, as last drawn.
    TChartHit HitTest(const QPoint& point) const;
    // The chart drawn at the widget's size on a white background.
    QImage Picture() const;

    bool CancelMouse = false;
    std::function<void(TChartSeries* series, int pointIndex)> OnClickSeries;
    std::function<void(const QPoint& point)> OnDblClick;
    std::function<void(const QPoint& point)> OnMouseMove;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    enum class TDrag { None, Zoom, Scroll };
    void FollowSize();
    void ChartChanged();

    QPointer<TDBChart> FChart;
    std::optional<TChartLayout> FLayout;
    QMetaObject::Connection FChangedLink;
    TDrag FDrag = TDrag::None;
    QPoint FDragFrom;
    QPoint FDragTo;
    TChartLayout FDragLayout;  // as drawn when the drag began
};
