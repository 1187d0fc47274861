#pragma once
// The renderer's working state while it draws one chart (internal to the kit).
#include "platform/chart/ChartDrawing.h"
#include "platform/chart/ChartLayout.h"
#include "platform/chart/ChartSeries.h"

#include <QVector>

// A layer as it is drawn: its visible points, its place in the depth, its axes and,
// for bars and stacked areas, where each point's shape starts and ends.
struct TSeriesPlace {
    TChartSeries* Series = nullptr;
    int First = 0;  // visible points [First, Last)
    int Last = 0;
    double Z0 = 0;  // depth range in pixels, 0 at the front
    double Z1 = 0;
    const TAxisScale* H = nullptr;
    const TAxisScale* V = nullptr;
    int SideIndex = 0;  // bars side by side
    int SideCount = 1;
    QVector<double> Base;  // per point: where the bar or area starts (value units)
    QVector<double> Top;   // and where it ends
};

// A mark waiting to be drawn over every layer.
struct TPendingMark {
    const TChartSeries* Series = nullptr;
    QPointF Anchor;   // the point
    QPointF Toward;   // the unit direction the mark stands in from the point
    QString Text;
};

struct TChartPaint {
    const TDBChart& Chart;
    QPainter& P;
    TChartLayout& L;
    TObliqueView View;
    QList<TSeriesPlace> Places;
    QList<TPendingMark> Marks;
    // Whether the layout keeps each point's shape for hit tests; a picture that is
    // only sent away skips building them (a path per point of a long line).
    bool KeepShapes = true;

    QPointF At(double x, double y, double z) const { return View.At(x, y, z); }
    void AddShape(const QPainterPath& shape, const TChartSeries* series, int index);
    // A point's box, and the band around a segment of a line.
    void AddBox(const QRectF& box, const TChartSeries* series, int index);
    void AddSegment(const QPointF& a, const QPointF& b, const TChartSeries* series, int index);
};

// The text of a point's mark, or of its legend line, as the style asks.
QString MarkText(const TChartSeries& series, int index, TSeriesMarksStyle style);
QString ValueText(const TChartSeries& series, double value);
// The value a point stands for: Y, or X for horizontal bars.
double PointValue(const TChartSeries& series, int index);

// The smallest distance between the neighbouring visible values of the list (1 when
// there are fewer than two), the room a bar or a Gantt row has.
double PointSpacing(const TSeriesPlace& place, const TChartValueList* list);

// Draws one layer (SeriesPainter.cpp).
void PaintSeries(TChartPaint& c, const TSeriesPlace& place);
void PaintPie(TChartPaint& c, const TSeriesPlace& place, const QRect& area);
void PaintMarks(TChartPaint& c, const QRect& clip);
