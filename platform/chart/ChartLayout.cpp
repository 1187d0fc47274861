/*
 * Answers mouse input from the geometry of a finished drawing. HitTest finds the part under a
 * point; the gesture methods turn pixels into axis values through each used scale and hand new
 * ranges to the chart with SetZoomedRange. The layout itself stays as it was, so two gestures
 * applied to the same layout both start from the same old ranges, and the second does not build on
 * the first.
 */
#include "platform/chart/ChartLayout.h"

TChartHit TChartLayout::HitTest(const QPoint& point) const
{
    TChartHit hit;
    if (LegendRect.contains(point)) {
        hit.Part = TChartPart::Legend;
        // A point in the legend but on no item keeps a null Series and index -1. Where item boxes
        // overlap, the last one wins.
        for (const TLegendItem& item : LegendItems)
            if (item.Rect.contains(point)) {
                hit.Series = item.Series;
                hit.PointIndex = item.PointIndex;
            }
        return hit;
    }
    if (TitleRect.contains(point)) {
        hit.Part = TChartPart::Title;
        return hit;
    }
    if (FootRect.contains(point)) {
        hit.Part = TChartPart::Foot;
        return hit;
    }
    // Points are in drawing order, so going backwards finds the one drawn on top first.
    for (qsizetype i = Points.size() - 1; i >= 0; --i)
        if (Points[i].Shape.contains(QPointF(point))) {
            hit.Part = TChartPart::Series;
            hit.Series = Points[i].Series;
            hit.PointIndex = Points[i].PointIndex;
            return hit;
        }
    for (int k = 0; k < 4; ++k)
        if (Scales[k].Used && AxisRects[k].contains(point)) {
            hit.Part = TChartPart::Axis;
            // The scale holds its axis as const, while the hit hands it out for changing.
            hit.Axis = const_cast<TChartAxis*>(Scales[k].Axis);
            return hit;
        }
    return hit;
}

void TChartLayout::ZoomRect(TDBChart& chart, const QRect& rect) const
{
    // Tested before normalizing, which would lose the drag's direction. Both sizes must be
    // negative: a drag up and to the right still zooms.
    if (rect.width() < 0 && rect.height() < 0) {
        chart.UndoZoom();
        return;
    }
    const QRect r = rect.normalized();
    // Under three pixels either way counts as a click and not as a drag, and leaves the ranges
    // alone.
    if (r.width() < 3 || r.height() < 3)
        return;
    for (int k = 0; k < 4; ++k) {
        const TAxisScale& s = Scales[k];
        if (!s.Used)
            continue;
        // Pixel y grows downwards, so the bottom edge is read first; min and max below put the
        // ends in order for an axis that runs the other way.
        const double a = s.Horizontal() ? s.FromPixel(r.left()) : s.FromPixel(r.bottom());
        const double b = s.Horizontal() ? s.FromPixel(r.right()) : s.FromPixel(r.top());
        chart.SetZoomedRange(TChartAxis::TKind(k), TDBChart::TAxisRange{std::min(a, b), std::max(a, b)});
    }
}

void TChartLayout::ZoomPercent(TDBChart& chart, double percent) const
{
    // Written as a negation so that NaN is turned away along with zero and negative values.
    if (!(percent > 0))
        return;
    for (int k = 0; k < 4; ++k) {
        const TAxisScale& s = Scales[k];
        if (!s.Used)
            continue;
        const double centre = (s.Minimum + s.Maximum) / 2;
        // For a range of 0 to 100, 200 percent gives half = 25 and so 25 to 75; 50 percent gives
        // half = 100 and so -50 to 150.
        const double half = (s.Maximum - s.Minimum) / 2 * 100 / percent;
        chart.SetZoomedRange(TChartAxis::TKind(k), TDBChart::TAxisRange{centre - half, centre + half});
    }
}

void TChartLayout::ScrollBy(TDBChart& chart, const QPoint& pixels) const
{
    const TPanningMode mode = chart.AllowPanning();
    for (int k = 0; k < 4; ++k) {
        const TAxisScale& s = Scales[k];
        if (!s.Used)
            continue;
        const bool horizontal = s.Horizontal();
        if ((horizontal && mode != pmHorizontal && mode != pmBoth) || (!horizontal && mode != pmVertical && mode != pmBoth))
            continue;
        const int move = horizontal ? pixels.x() : pixels.y();
        if (move == 0)
            continue;
        // Dragging the picture right shows smaller values on a horizontal axis.
        const double delta = s.FromPixel(s.StartPixel) - s.FromPixel(s.StartPixel + move);
        // Both ends move by the same delta, so the span is kept. With 0 to 100 over 200 pixels,
        // growing rightwards, a drag of 20 to the right gives delta -10 and the range -10 to 90.
        chart.SetZoomedRange(TChartAxis::TKind(k), TDBChart::TAxisRange{s.Minimum + delta, s.Maximum + delta});
    }
}
