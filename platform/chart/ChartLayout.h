#pragma once
#include "platform/chart/AxisScale.h"
#include "platform/chart/DBChart.h"

#include <QPainterPath>
#include <QRect>
#include <array>

class TChartSeries;

// The part of a chart at a point, for clicks and the status line.
enum class TChartPart { None, Series, Legend, Axis, Title, Foot };

struct TChartHit {
    TChartPart Part = TChartPart::None;
    TChartSeries* Series = nullptr;  // Series: the layer
    int PointIndex = -1;             // Series: the point; Legend: the item (a layer or a point)
    TChartAxis* Axis = nullptr;      // Axis: the axis
};

// Where the renderer put everything when it drew a chart into a rectangle: the
// panel, the plot, the axes' scales, the legend, the titles and the shape of every
// point. A widget keeps the layout of its last paint to answer clicks and mouse
// moves (HitTest) and to turn mouse gestures into zoom and scroll (ZoomRect,
// ZoomPercent, ScrollBy). It refers to the chart's parts and layers: drop it when
// the chart changes its layers.
class TChartLayout {
public:
    QRect Bounds;     // the whole chart
    QRect ChartRect;  // the front plane of the plot
    QRect LegendRect;
    QRect TitleRect;
    QRect FootRect;
    int Depth = 0;    // the 3D depth in pixels (0 in 2D)
    std::array<TAxisScale, 4> Scales;  // left, right, top, bottom (TChartAxis::TKind)
    // The rectangle of each legend item, with the layer (or the point of the only
    // layer) it stands for.
    struct TLegendItem {
        QRect Rect;
        TChartSeries* Series = nullptr;
        int PointIndex = -1;
    };
    QList<TLegendItem> LegendItems;
    // The shape of each point as drawn, in drawing order.
    struct TPointShape {
        QPainterPath Shape;
        TChartSeries* Series = nullptr;
        int PointIndex = -1;
    };
    QList<TPointShape> Points;
    // The band of each axis line with its ticks and labels.
    std::array<QRect, 4> AxisRects;

    // The topmost part at the point: a point of a layer, the legend, the title, the
    // foot, an axis, or nothing.
    TChartHit HitTest(const QPoint& point) const;
    // The value the axis has at the pixel (x for horizontal axes, y for vertical).
    double AxisValue(TChartAxis::TKind kind, double pixel) const { return Scales[kind].FromPixel(pixel); }

    // Zoom the chart's axes to the rectangle of the plot (a mouse drag); a
    // rectangle dragged up and to the left undoes the zoom, as the kit does.
    void ZoomRect(TDBChart& chart, const QRect& rect) const;
    // Zoom in (above 100) or out (below 100) around the plot's centre.
    void ZoomPercent(TDBChart& chart, double percent) const;
    // Move the axes' ranges by the mouse's movement in pixels, in the directions
    // AllowPanning allows.
    void ScrollBy(TDBChart& chart, const QPoint& pixels) const;
};
