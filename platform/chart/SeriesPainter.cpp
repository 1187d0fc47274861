/*
 * Draws one chart layer at a time onto a QPainter, working from a TSeriesPlace that gives its axis
 * scales, its depth range Z0 to Z1 and the index range First to Last. PaintSeries picks the
 * painter by class, while PaintPie is entered on its own because it needs an area instead of axes.
 * The axis painters turn values into pixels with ToPixel, place them in depth with c.At and record
 * hit shapes and pending marks in the shared TChartPaint. PaintMarks draws those marks, so it must
 * run after the painters that queue them.
 */
#include "platform/chart/AreaSeries.h"
#include "platform/chart/ArrowSeries.h"
#include "platform/chart/BubbleSeries.h"
#include "platform/chart/ChartPaintContext.h"
#include "platform/chart/ChartPalette.h"
#include "platform/chart/ChartShape.h"
#include "platform/chart/CustomBarSeries.h"
#include "platform/chart/FastLineSeries.h"
#include "platform/chart/GanttSeries.h"
#include "platform/chart/LineSeries.h"
#include "platform/chart/PieSeries.h"

#include "platform/base/DateTimeNumber.h"
#include "platform/base/Format.h"

#include <QFontMetrics>
#include <QtMath>
#include <array>
#include <cmath>

double PointValue(const TChartSeries& series, int index)
{
    return series.MandatoryValueList()->Value(index);
}

// Formats as date and time when the list says its numbers are dates, otherwise with ValueFormat.
// An invalid date yields an empty string, and PaintMarks draws no box for an empty text.
QString ValueText(const TChartSeries& series, double value)
{
    const TChartValueList* list = series.MandatoryValueList();
    if (list->DateTime()) {
        const QDateTime when = NumberToDateTime(value);
        return when.isValid() ? DateTimeToStr(when) : QString();
    }
    return FormatFloat(series.ValueFormat(), value);
}

// The total is summed again on each call, so marking n points costs n passes over the series. Null
// points are left out and magnitudes are used: values 3 and -1 give a total of 4 and percentages
// of 75 and 25.
QString MarkText(const TChartSeries& series, int index, TSeriesMarksStyle style)
{
    double total = 0;
    for (int i = 0; i < series.Count(); ++i)
        if (!series.IsNull(i))
            total += std::abs(PointValue(series, i));
    const double value = PointValue(series, index);
    const QString valueText = ValueText(series, value);
    const QString percent = FormatFloat(series.PercentFormat(), total == 0 ? 0 : std::abs(value) * 100 / total);
    const QString label = series.XLabel(index);
    const QString labelOr = label.isEmpty() ? valueText : label;
    const QString totalText = ValueText(series, total);
    const auto join = [](const QString& a, const QString& b) { return a.isEmpty() ? b : a + QLatin1Char(' ') + b; };
    switch (style) {
    case smsValue: return valueText;
    case smsPercent: return percent;
    case smsLabel: return labelOr;
    case smsLabelPercent: return join(label, percent);
    case smsLabelValue: return join(label, valueText);
    case smsLegend: return labelOr;
    case smsPercentTotal: return percent + QStringLiteral(" / ") + totalText;
    case smsLabelPercentTotal: return join(label, percent + QStringLiteral(" / ") + totalText);
    case smsXValue: {
        const TChartValueList* x = series.XValues();
        if (x->DateTime()) {
            const QDateTime when = NumberToDateTime(x->Value(index));
            return when.isValid() ? DateTimeToStr(when) : QString();
        }
        return FormatFloat(series.ValueFormat(), x->Value(index));
    }
    }
    return valueText;
}

// Finds the smallest distance between neighbouring points, from which PaintBars derives the bar
// width. Equal neighbours are skipped, since a distance of 0 would leave no room: positions 1, 3,
// 3, 4 give distances 2, 0 and 1 and the result 1. Without any such distance the result is 1 axis
// unit.
double PointSpacing(const TSeriesPlace& place, const TChartValueList* list)
{
    double spacing = 0;
    for (int i = place.First + 1; i < place.Last; ++i) {
        const double d = std::abs(list->Value(i) - list->Value(i - 1));
        if (d > 0 && (spacing == 0 || d < spacing))
            spacing = d;
    }
    return spacing > 0 ? spacing : 1;
}

namespace {

QColor Dark(const QColor& color, bool dark, int step = 1)
{
    return dark ? DarkerSide(color, step) : color;
}

// Queues the mark for PaintMarks instead of drawing it. toward is the screen direction in which
// the box leaves the anchor, so (0, -1) is upwards.
void AddMark(TChartPaint& c, const TChartSeries& s, int index, const QPointF& anchor, const QPointF& toward)
{
    if (!s.Marks()->Visible())
        return;
    c.Marks.append({&s, anchor, toward, MarkText(s, index, s.Marks()->Style())});
}

// The front face and, in 3D, the top and right sides of a box between two corners
// of the front plane, from depth z0 to z1.
void DrawBox(TChartPaint& c, const QRectF& front, double z0, double z1, const QBrush& brush, const QPen& pen,
             const QColor& color, bool dark)
{
    QPainter& p = c.P;
    p.setPen(pen);
    // The sides go first so that the front face covers their shared edges. With z1 equal to z0
    // only the front is drawn.
    if (z1 > z0) {
        const QPolygonF top({c.At(front.left(), front.top(), z0), c.At(front.right(), front.top(), z0),
                             c.At(front.right(), front.top(), z1), c.At(front.left(), front.top(), z1)});
        const QPolygonF side({c.At(front.right(), front.top(), z0), c.At(front.right(), front.bottom(), z0),
                              c.At(front.right(), front.bottom(), z1), c.At(front.right(), front.top(), z1)});
        p.setBrush(Dark(color, dark, 1));
        p.drawPolygon(side);
        p.setBrush(Dark(color, dark, 0).lighter(dark ? 110 : 100));
        p.drawPolygon(top);
    }
    p.setBrush(brush);
    p.drawPolygon(QPolygonF({c.At(front.left(), front.top(), z0), c.At(front.right(), front.top(), z0),
                             c.At(front.right(), front.bottom(), z0), c.At(front.left(), front.bottom(), z0)}));
}

// Builds the symbol around a screen point with half sizes h and v. Polygons repeat their first
// corner, because addPolygon does not close the outline and the pen would leave one edge out. The
// cross and star styles are strokes without an area, so DrawPointer has to colour them through the
// pen.
QPainterPath PointerPath(TSeriesPointerStyle style, const QPointF& at, double h, double v)
{
    QPainterPath path;
    const double x = at.x(), y = at.y();
    switch (style) {
    case psRectangle: path.addRect(QRectF(x - h, y - v, 2 * h, 2 * v)); break;
    case psCircle: path.addEllipse(at, h, v); break;
    case psTriangle: path.addPolygon(QPolygonF({QPointF(x, y - v), QPointF(x + h, y + v), QPointF(x - h, y + v), QPointF(x, y - v)})); break;
    case psDownTriangle: path.addPolygon(QPolygonF({QPointF(x, y + v), QPointF(x + h, y - v), QPointF(x - h, y - v), QPointF(x, y + v)})); break;
    case psCross:
        path.moveTo(x - h, y);
        path.lineTo(x + h, y);
        path.moveTo(x, y - v);
        path.lineTo(x, y + v);
        break;
    case psDiagCross:
        path.moveTo(x - h, y - v);
        path.lineTo(x + h, y + v);
        path.moveTo(x - h, y + v);
        path.lineTo(x + h, y - v);
        break;
    case psStar:
        path.moveTo(x - h, y);
        path.lineTo(x + h, y);
        path.moveTo(x, y - v);
        path.lineTo(x, y + v);
        path.moveTo(x - h, y - v);
        path.lineTo(x + h, y + v);
        path.moveTo(x - h, y + v);
        path.lineTo(x + h, y - v);
        break;
    case psDiamond: path.addPolygon(QPolygonF({QPointF(x, y - v), QPointF(x + h, y), QPointF(x, y + v), QPointF(x - h, y), QPointF(x, y - v)})); break;
    case psSmallDot: path.addRect(QRectF(x - 1, y - 1, 2, 2)); break;
    }
    return path;
}

// x and y are plot pixels before c.At, since each branch applies the depth itself. Only the
// rectangle has a solid form; other styles are drawn flat at the middle of the depth range.
void DrawPointer(TChartPaint& c, const TSeriesPointer& pointer, double x, double y, double z0, double z1,
                 const QColor& color, const TChartSeries& s, int index)
{
    const double h = pointer.HorizSize(), v = pointer.VertSize();
    const QColor fill = pointer.Brush()->Color() == clDefault ? color : ChartColor(pointer.Brush()->Color());
    const QBrush brush = ToQBrush(pointer.Brush()->Style(), fill);
    const QPen pen = ToQPen(*pointer.Pen());
    QPainter& p = c.P;
    const bool cube = pointer.Draw3D() && z1 > z0 && pointer.Style() == psRectangle;
    if (cube) {
        const QRectF front(x - h, y - v, 2 * h, 2 * v);
        // The cube is as deep as it is wide unless the layer is shallower: with h 4 and a range of
        // 0 to 5 it ends at 5, not at 8.
        DrawBox(c, front, z0, std::min(z1, z0 + 2 * h), brush, pen, fill, pointer.Dark3D());
    } else {
        const QPointF at = c.At(x, y, (z0 + z1) / 2);
        const QPainterPath path = PointerPath(pointer.Style(), at, h, v);
        p.setBrush(brush);
        const bool lines = pointer.Style() == psCross || pointer.Style() == psDiagCross || pointer.Style() == psStar;
        p.setPen(lines ? QPen(fill) : pen);
        p.drawPath(path);
    }
    const QPointF at = c.At(x, y, z0);
    c.AddBox(QRectF(at.x() - h - 2, at.y() - v - 2, 2 * h + 4, 2 * v + 4), &s, index);
}

// ---- line, area and point ----------------------------------------------------

void PaintCustom(TChartPaint& c, const TSeriesPlace& place, const TCustomSeries& s)
{
    QPainter& p = c.P;
    const QColor color = ChartColor(s.DrawColor());
    const double z0 = place.Z0, z1 = place.Z1;
    const bool area = s.DrawsArea();
    const TAxisScale& H = *place.H;
    const TAxisScale& V = *place.V;
    // The visible points, split where a point has no value.
    QList<QList<int>> runs(1);
    // A null point closes the current run: values at 0, 1, null, null, 4 give the runs {0, 1} and
    // {4}. A null at the end leaves an empty last run, so the loops below must cope with one.
    for (int i = place.First; i < place.Last; ++i) {
        if (s.IsNull(i)) {
            if (!runs.last().isEmpty())
                runs.append(QList<int>());
            continue;
        }
        runs.last().append(i);
    }
    const auto xOf = [&](int i) { return H.ToPixel(s.XValues()->Value(i)); };
    // An area takes its upper edge from place.Top when that is filled. Top and Base are indexed by
    // point number, not counted from First.
    const auto yOf = [&](int i) { return V.ToPixel(area && !place.Top.isEmpty() ? place.Top[i] : s.YValues()->Value(i)); };
    const auto baseOf = [&](int i) {
        // Without a base, or with NaN for this point, the area reaches to an end of the axis:
        // StartPixel, or EndPixel when the axis is inverted.
        const double b = place.Base.isEmpty() ? std::numeric_limits<double>::quiet_NaN() : place.Base[i];
        return std::isnan(b) ? (V.Axis->Inverted() ? V.EndPixel : V.StartPixel) : V.ToPixel(b);
    };
    if (s.DrawsLines()) {
        p.save();
        p.setRenderHint(QPainter::Antialiasing, z1 <= z0);
        for (const QList<int>& run : runs) {
            if (run.isEmpty())
                continue;
            // The path through the points, in steps when Stairs.
            QList<QPointF> pts;
            for (int k = 0; k < run.size(); ++k) {
                const QPointF pt(xOf(run[k]), yOf(run[k]));
                if (k > 0 && s.Stairs()) {
                    // Each point after the first gets a corner before it, so n points give 2n - 1
                    // path points. From (10, 50) to (30, 20) the corner is (30, 50), or (10, 20)
                    // with InvertedStairs. prev refers into pts and must not be used after the
                    // append, which may move the storage.
                    const QPointF& prev = pts.last();
                    pts.append(s.InvertedStairs() ? QPointF(prev.x(), pt.y()) : QPointF(pt.x(), prev.y()));
                }
                pts.append(pt);
            }
            if (area) {
                const TChartBrush& brush = *s.AreaBrush();
                const QBrush fill = ToQBrush(brush.Style(), color);
                QPolygonF poly;
                for (const QPointF& pt : pts)
                    poly.append(c.At(pt.x(), pt.y(), z0));
                // Goes back along the base to close the outline. It walks run and not pts, because
                // stair corners have no base of their own, and the signed index lets the countdown
                // past 0 end the loop.
                for (qsizetype k = run.size() - 1; k >= 0; --k)
                    poly.append(c.At(xOf(run[k]), baseOf(run[k]), z0));
                if (z1 > z0) {
                    // The area's top in depth, then its right end.
                    for (qsizetype k = 0; k + 1 < pts.size(); ++k) {
                        const QPolygonF band({c.At(pts[k].x(), pts[k].y(), z0), c.At(pts[k + 1].x(), pts[k + 1].y(), z0),
                                              c.At(pts[k + 1].x(), pts[k + 1].y(), z1), c.At(pts[k].x(), pts[k].y(), z1)});
                        // Screen y grows downwards, so a smaller next y means a rising piece,
                        // which gets step 0; a level or falling one gets step 1.
                        p.setBrush(ToQBrush(brush.Style(), Dark(color, s.Dark3D(), pts[k + 1].y() < pts[k].y() ? 0 : 1)));
                        p.setPen(ToQPen(*s.LinePen()));
                        p.drawPolygon(band);
                    }
                    const QPointF& end = pts.last();
                    const double base = baseOf(run.last());
                    p.setBrush(ToQBrush(brush.Style(), Dark(color, s.Dark3D(), 1)));
                    p.drawPolygon(QPolygonF({c.At(end.x(), end.y(), z0), c.At(end.x(), end.y(), z1), c.At(end.x(), base, z1),
                                             c.At(end.x(), base, z0)}));
                }
                p.setBrush(fill);
                // In the flat view the polygon has no outline, since that would also stroke the
                // ends and the base; the top line is drawn separately below.
                p.setPen(z1 > z0 ? ToQPen(*s.LinePen()) : QPen(Qt::NoPen));
                p.drawPolygon(poly);
                if (z1 <= z0 && s.LinePen()->Draws()) {
                    p.setPen(ToQPen(*s.LinePen(), color.darker(140)));
                    p.setBrush(Qt::NoBrush);
                    QPolygonF top;
                    for (const QPointF& pt : pts)
                        top.append(pt);
                    p.drawPolyline(top);
                }
                if (s.AreaLinesPen()->Draws()) {
                    p.setPen(ToQPen(*s.AreaLinesPen()));
                    for (const int i : run)
                        p.drawLine(c.At(xOf(i), yOf(i), z0), c.At(xOf(i), baseOf(i), z0));
                }
                QPainterPath hit;
                hit.addPolygon(poly);
                c.AddShape(hit, &s, run.first());
            } else if (z1 > z0) {
                // A ribbon in depth, each segment shaded by its slope.
                const QBrush risingBrush = ToQBrush(s.LineBrush()->Style(), Dark(color, s.Dark3D(), 0));
                const QBrush fallingBrush = ToQBrush(s.LineBrush()->Style(), Dark(color, s.Dark3D(), 1));
                p.setPen(ToQPen(*s.LinePen()));
                for (qsizetype k = 0; k + 1 < pts.size(); ++k) {
                    const std::array<QPointF, 4> band{c.At(pts[k].x(), pts[k].y(), z0), c.At(pts[k + 1].x(), pts[k + 1].y(), z0),
                                                      c.At(pts[k + 1].x(), pts[k + 1].y(), z1), c.At(pts[k].x(), pts[k].y(), z1)};
                    p.setBrush(pts[k + 1].y() < pts[k].y() ? risingBrush : fallingBrush);
                    p.drawPolygon(band.data(), int(band.size()));
                }
                // A run of one point has no segment; a line through the depth keeps it from
                // vanishing.
                if (pts.size() == 1) {
                    p.setPen(QPen(color, 2));
                    p.drawLine(c.At(pts[0].x(), pts[0].y(), z0), c.At(pts[0].x(), pts[0].y(), z1));
                }
            } else {
                QPen pen = ToQPen(*s.LinePen(), color);
                // A hidden pen would leave nothing to show, so a 1 pixel pen in the series colour
                // replaces it. PaintFastLine, in contrast, then draws nothing.
                if (pen.style() == Qt::NoPen)
                    pen = QPen(color, 1);
                p.setPen(pen);
                p.setBrush(Qt::NoBrush);
                QPolygonF line;
                for (const QPointF& pt : pts)
                    line.append(pt);
                p.drawPolyline(line);
            }
            // Clicking the line near a segment finds the segment's first point.
            for (qsizetype k = 0; k + 1 < run.size(); ++k)
                c.AddSegment(c.At(xOf(run[k]), yOf(run[k]), z0), c.At(xOf(run[k + 1]), yOf(run[k + 1]), z0), &s, run[k]);
        }
        p.restore();
    }
    const TSeriesPointer& pointer = *s.Pointer();
    for (const QList<int>& run : runs)
        for (const int i : run) {
            // A series without lines shows its pointers even when they are set invisible, as it
            // would have nothing else to draw. A line without pointers still registers a 6 by 6
            // pixel box at each point, so that points stay clickable.
            if (pointer.Visible() || !s.DrawsLines()) {
                p.save();
                p.setRenderHint(QPainter::Antialiasing, pointer.Style() != psRectangle);
                DrawPointer(c, pointer, xOf(i), yOf(i), z0, z1, ChartColor(s.ValueColor(i)), s, i);
                p.restore();
            } else {
                const QPointF at = c.At(xOf(i), yOf(i), z0);
                c.AddBox(QRectF(at.x() - 3, at.y() - 3, 6, 6), &s, i);
            }
            AddMark(c, s, i, c.At(xOf(i), yOf(i), (z0 + z1) / 2), QPointF(0, -1));
        }
}

// Joins the points by one polyline per unbroken stretch, at the middle of the depth range. A point
// between two nulls gives no line but still gets its click box and mark. A hidden pen ends the
// method early, without boxes or marks.
void PaintFastLine(TChartPaint& c, const TSeriesPlace& place, const TFastLineSeries& s)
{
    QPainter& p = c.P;
    const QColor color = ChartColor(s.DrawColor());
    QPen pen = ToQPen(*s.LinePen(), color);
    if (pen.style() == Qt::NoPen)
        return;
    p.save();
    p.setPen(pen);
    const double z = (place.Z0 + place.Z1) / 2;
    QPolygonF line;
    const auto flush = [&] {
        if (line.size() > 1)
            p.drawPolyline(line);
        line.clear();
    };
    for (int i = place.First; i < place.Last; ++i) {
        if (s.IsNull(i)) {
            flush();
            continue;
        }
        const QPointF at = c.At(place.H->ToPixel(s.XValues()->Value(i)), place.V->ToPixel(s.YValues()->Value(i)), z);
        line.append(at);
        c.AddBox(QRectF(at.x() - 3, at.y() - 3, 6, 6), &s, i);
        AddMark(c, s, i, at, QPointF(0, -1));
    }
    flush();
    p.restore();
}

// ---- bars -------------------------------------------------------------------

void PaintBars(TChartPaint& c, const TSeriesPlace& place, const TCustomBarSeries& s)
{
    // One set of formulas serves both directions. place.Top and place.Base are read without a test
    // for emptiness, so both must hold an entry for each non-null point up to Last.
    QPainter& p = c.P;
    const bool horizontal = s.HorizontalBars();
    const TAxisScale& along = horizontal ? *place.V : *place.H;   // where the bars stand
    const TAxisScale& value = horizontal ? *place.H : *place.V;   // how long they are
    const TChartValueList* positions = horizontal ? s.YValues() : s.XValues();
    const double spacing = std::abs(along.ToPixel(PointSpacing(place, positions)) - along.ToPixel(0));
    const double room = spacing * s.BarWidthPercent() / 100.0;
    // room is shared by the series that stand side by side. With 40 pixels of spacing,
    // BarWidthPercent 70 and SideCount 2, room is 28 and each bar 14 wide; the offsets from the
    // centre are -14 and 0, so the pair is centred. OffsetPercent 50 would shift both by 7. The
    // lower limit keeps crowded bars 1 pixel wide.
    const double width = std::max(1.0, room / place.SideCount);
    const double offset = -room / 2 + place.SideIndex * width + width * s.OffsetPercent() / 100.0;
    for (int i = place.First; i < place.Last; ++i) {
        if (s.IsNull(i))
            continue;
        const double centre = along.ToPixel(positions->Value(i));
        // Stacked bars start at their base whatever UseYOrigin says; other bars without an origin
        // start at the axis minimum.
        const double from = value.ToPixel(s.UseYOrigin() || s.MultiBar() == mbStacked || s.MultiBar() == mbStacked100
                                              ? place.Base[i]
                                              : value.Minimum);
        const double to = value.ToPixel(place.Top[i]);
        // Pixels usually fall as values rise on a vertical axis, and a value may lie below its
        // base, so the ends are sorted to keep the rectangle's size from turning negative.
        QRectF front = horizontal ? QRectF(QPointF(std::min(from, to), centre + offset), QPointF(std::max(from, to), centre + offset + width))
                                  : QRectF(QPointF(centre + offset, std::min(from, to)), QPointF(centre + offset + width, std::max(from, to)));
        const QColor color = ChartColor(s.ValueColor(i));
        const TChartBrush& brushPart = *s.BarBrush();
        // A solid brush takes the point's colour even when it has its own; the brush colour counts
        // only for the other styles.
        const QColor fill = brushPart.Color() == clDefault || brushPart.Style() == bsSolid ? color : ChartColor(brushPart.Color());
        const QBrush brush = ToQBrush(brushPart.Style(), fill);
        const QPen pen = ToQPen(*s.BarPen());
        // Bars use 80 percent of the layer's depth, which leaves a gap behind them: a range of 10
        // to 20 ends at 18.
        const double z0 = place.Z0, z1 = place.Z1 > place.Z0 ? place.Z0 + (place.Z1 - place.Z0) * 0.8 : place.Z0;
        const double zm = (z0 + z1) / 2;
        QPainterPath hit;
        switch (s.BarStyle()) {
        case bsRectangle:
        case bsRectGradient: {
            if (s.BarStyle() == bsRectGradient && z1 <= z0) {
                QLinearGradient g(front.topLeft(), horizontal ? front.topRight() : front.bottomLeft());
                g.setColorAt(0, color.lighter(170));
                g.setColorAt(1, color);
                DrawBox(c, front, z0, z1, QBrush(g), pen, color, s.Dark3D());
            } else {
                DrawBox(c, front, z0, z1, brush, pen, color, s.Dark3D());
            }
            hit.addPolygon(QPolygonF({c.At(front.left(), front.top(), z0), c.At(front.right(), front.top(), z0),
                                      c.At(front.right(), front.bottom(), z0), c.At(front.left(), front.bottom(), z0)}));
            break;
        }
        case bsPyramid:
        case bsInvPyramid:
        case bsArrow: {
            // Tells whether the tip is at the top, or at the right for horizontal bars. Pixels
            // shrink upwards but grow to the right, hence the last term. A vertical pyramid with
            // to above from gives (false != true) != false, so the tip is at the top; a horizontal
            // one with to right of from gives (false != false) != true, so it is at the right.
            // bsInvPyramid turns the result round.
            const bool up = ((s.BarStyle() == bsInvPyramid) != (to < from)) != horizontal;
            QPolygonF shape;
            if (horizontal) {
                const double tip = up ? front.right() : front.left(), base = up ? front.left() : front.right();
                shape = QPolygonF({c.At(base, front.top(), zm), c.At(tip, front.center().y(), zm), c.At(base, front.bottom(), zm)});
                if (s.BarStyle() == bsArrow) {
                    const double neck = tip + (up ? -1 : 1) * std::min(front.width(), front.height() / 2);
                    shape = QPolygonF({c.At(base, front.top() + front.height() / 4, zm), c.At(neck, front.top() + front.height() / 4, zm),
                                       c.At(neck, front.top(), zm), c.At(tip, front.center().y(), zm), c.At(neck, front.bottom(), zm),
                                       c.At(neck, front.bottom() - front.height() / 4, zm), c.At(base, front.bottom() - front.height() / 4, zm)});
                }
            } else {
                const double tip = up ? front.top() : front.bottom(), base = up ? front.bottom() : front.top();
                shape = QPolygonF({c.At(front.left(), base, zm), c.At(front.center().x(), tip, zm), c.At(front.right(), base, zm)});
                if (s.BarStyle() == bsArrow) {
                    // The head is half as long as the bar is wide, but no longer than the bar. An
                    // arrow 20 wide and 100 tall has its neck 10 pixels from the tip and a shaft
                    // 10 wide; one only 6 tall is all head.
                    const double neck = tip + (up ? 1 : -1) * std::min(front.height(), front.width() / 2);
                    shape = QPolygonF({c.At(front.left() + front.width() / 4, base, zm), c.At(front.left() + front.width() / 4, neck, zm),
                                       c.At(front.left(), neck, zm), c.At(front.center().x(), tip, zm), c.At(front.right(), neck, zm),
                                       c.At(front.right() - front.width() / 4, neck, zm), c.At(front.right() - front.width() / 4, base, zm)});
                }
            }
            p.save();
            p.setRenderHint(QPainter::Antialiasing, true);
            p.setBrush(brush);
            p.setPen(pen);
            p.drawPolygon(shape);
            p.restore();
            hit.addPolygon(shape);
            break;
        }
        case bsCilinder:
        case bsEllipse: {
            p.save();
            p.setRenderHint(QPainter::Antialiasing, true);
            const QRectF at(c.At(front.left(), front.top(), zm), c.At(front.right(), front.bottom(), zm));
            if (s.BarStyle() == bsEllipse) {
                p.setBrush(brush);
                p.setPen(pen);
                p.drawEllipse(at);
                hit.addEllipse(at);
            } else {
                QLinearGradient g(at.topLeft(), horizontal ? at.bottomLeft() : at.topRight());
                g.setColorAt(0, color.darker(130));
                g.setColorAt(0.4, color.lighter(130));
                g.setColorAt(1, color.darker(150));
                p.setPen(pen);
                p.setBrush(g);
                // r is the full short axis of the cap, which is centred on the bar's edge. A bar
                // 20 wide and 100 tall gives r = min(10, 25) = 10, so the ellipse reaches 5 pixels
                // above the top and 5 below. The second limit keeps the cap flat on short bars.
                const double r = horizontal ? std::min(at.height() / 2, at.width() / 4) : std::min(at.width() / 2, at.height() / 4);
                p.drawRect(at);
                if (z1 > z0) {
                    p.setBrush(color.lighter(110));
                    if (horizontal)
                        p.drawEllipse(QRectF(at.right() - r / 2, at.top(), r, at.height()));
                    else
                        p.drawEllipse(QRectF(at.left(), at.top() - r / 2, at.width(), r));
                }
                hit.addRect(at);
            }
            p.restore();
            break;
        }
        }
        c.AddShape(hit, &s, i);
        const QPointF tip = horizontal ? c.At(to >= from ? front.right() : front.left(), front.center().y(), zm)
                                       : c.At(front.center().x(), to <= from ? front.top() : front.bottom(), zm);
        // The direction comes from the values, not the pixels: a bar below its base gets its mark
        // downwards, or to the left when horizontal.
        const bool positive = place.Top[i] >= place.Base[i];
        AddMark(c, s, i, tip, horizontal ? QPointF(positive ? 1 : -1, 0) : QPointF(0, positive ? -1 : 1));
    }
}

// ---- arrows, Gantt, bubbles, shapes ----------------------------------------------

void PaintArrows(TChartPaint& c, const TSeriesPlace& place, const TArrowSeries& s)
{
    QPainter& p = c.P;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    const double z = (place.Z0 + place.Z1) / 2;
    for (int i = place.First; i < place.Last; ++i) {
        if (s.IsNull(i))
            continue;
        const QPointF a = c.At(place.H->ToPixel(s.XValues()->Value(i)), place.V->ToPixel(s.YValues()->Value(i)), z);
        const QPointF b = c.At(place.H->ToPixel(s.EndXValues()->Value(i)), place.V->ToPixel(s.EndYValues()->Value(i)), z);
        const QColor color = ChartColor(s.ValueColor(i));
        p.setPen(QPen(color, std::max(1, s.Pointer()->Pen()->Width())));
        p.drawLine(a, b);
        const QLineF line(b, a);
        // Start and end on the same pixel give no direction, and the length would be a zero
        // divisor, so such an arrow has no head.
        if (line.length() > 0) {
            const QPointF unit = (a - b) / line.length();
            const QPointF normal(-unit.y(), unit.x());
            // unit points from the tip back to the start. With ArrowHeight 4 and ArrowWidth 3 the
            // head is 8 pixels long and 6 wide at its base.
            const QPointF base = b + unit * s.ArrowHeight() * 2;
            const QPolygonF head({b, base + normal * s.ArrowWidth(), base - normal * s.ArrowWidth()});
            p.setBrush(color);
            p.drawPolygon(head);
        }
        c.AddSegment(a, b, &s, i);
        AddMark(c, s, i, b, QPointF(0, -1));
    }
    p.restore();
}

// Works in three passes: the bar rectangles, the links between them, then the bars. A link may
// lead to a task later in the list, so the rectangles must exist first; the bars come last so that
// they cover the links.
void PaintGantt(TChartPaint& c, const TSeriesPlace& place, const TGanttSeries& s)
{
    QPainter& p = c.P;
    const double half = s.Pointer()->VertSize();
    QList<QRectF> bars(s.Count());
    for (int i = place.First; i < place.Last; ++i) {
        if (s.IsNull(i))
            continue;
        const double x0 = place.H->ToPixel(s.XValues()->Value(i)), x1 = place.H->ToPixel(s.EndValues()->Value(i));
        const double y = place.V->ToPixel(s.YValues()->Value(i));
        // The ends may come in either order. The extra pixel keeps a task of no duration visible
        // and stops its rectangle from counting as null, which is how the later passes recognise
        // null points.
        bars[i] = QRectF(QPointF(std::min(x0, x1), y - half), QPointF(std::max(x0, x1) + 1, y + half));
    }
    if (s.ConnectingPen()->Draws()) {
        p.setPen(ToQPen(*s.ConnectingPen()));
        for (int i = place.First; i < place.Last; ++i) {
            // NextTask holds a point number. One outside the range, the task itself or a null task
            // draws no link, so -1 works as no successor.
            const int next = int(s.NextTask()->Value(i));
            if (bars[i].isNull() || next < place.First || next >= place.Last || next == i || bars[next].isNull())
                continue;
            const QPointF from = c.At(bars[i].right(), bars[i].center().y(), place.Z0);
            const QPointF to = c.At(bars[next].left(), bars[next].center().y(), place.Z0);
            // The link runs level to 4 pixels before the next bar, then up or down, then into its
            // left end: from (100, 20) to (150, 60) it turns at (146, 20) and (146, 60).
            p.drawLine(from, QPointF(to.x() - 4, from.y()));
            p.drawLine(QPointF(to.x() - 4, from.y()), QPointF(to.x() - 4, to.y()));
            p.drawLine(QPointF(to.x() - 4, to.y()), to);
        }
    }
    for (int i = place.First; i < place.Last; ++i) {
        if (bars[i].isNull())
            continue;
        const QColor color = ChartColor(s.ValueColor(i));
        const TChartBrush& brushPart = *s.Pointer()->Brush();
        const QColor fill = brushPart.Color() == clDefault ? color : ChartColor(brushPart.Color());
        DrawBox(c, bars[i], place.Z0, place.Z1 > place.Z0 ? place.Z0 + (place.Z1 - place.Z0) * 0.8 : place.Z0,
                ToQBrush(brushPart.Style(), fill), ToQPen(*s.Pointer()->Pen()), fill, s.Pointer()->Dark3D());
        QPainterPath hit;
        hit.addRect(bars[i].translated(c.At(0, 0, place.Z0)));
        c.AddShape(hit, &s, i);
        AddMark(c, s, i, c.At(bars[i].center().x(), bars[i].top(), place.Z0), QPointF(0, -1));
    }
}

void PaintBubbles(TChartPaint& c, const TSeriesPlace& place, const TBubbleSeries& s)
{
    QPainter& p = c.P;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    const double z = (place.Z0 + place.Z1) / 2;
    for (int i = place.First; i < place.Last; ++i) {
        if (s.IsNull(i))
            continue;
        const double y = s.YValues()->Value(i), r = s.RadiusValues()->Value(i);
        const QPointF at = c.At(place.H->ToPixel(s.XValues()->Value(i)), place.V->ToPixel(y), z);
        // The radius is in axis units, not pixels. With 10 pixels per unit on V, 4 on H and a
        // radius of 3, rv is 30; a squared bubble also gets rh 30 and is round, another gets 12
        // and is an ellipse.
        const double rv = std::abs(place.V->ToPixel(y + r) - place.V->ToPixel(y));
        double rh = rv;
        if (!s.Squared()) {
            const double x = s.XValues()->Value(i);
            rh = std::abs(place.H->ToPixel(x + r) - place.H->ToPixel(x));
        }
        const QColor color = ChartColor(s.ValueColor(i));
        const TSeriesPointer& pointer = *s.Pointer();
        QPainterPath shape = PointerPath(pointer.Style(), at, rh, rv);
        if (pointer.Draw3D() && place.Z1 > place.Z0 && pointer.Style() == psCircle) {
            QRadialGradient g(at - QPointF(rh / 3, rv / 3), std::max(rh, rv) * 1.2);
            g.setColorAt(0, color.lighter(160));
            g.setColorAt(1, color);
            p.setBrush(g);
        } else {
            p.setBrush(ToQBrush(pointer.Brush()->Style(), pointer.Brush()->Color() == clDefault ? color : ChartColor(pointer.Brush()->Color())));
        }
        p.setPen(ToQPen(*pointer.Pen()));
        p.drawPath(shape);
        c.AddShape(shape, &s, i);
        AddMark(c, s, i, at - QPointF(0, rv), QPointF(0, -1));
    }
    p.restore();
}

// Draws a single figure in the rectangle between two corners given in axis values. Two non-null
// points at the start of the series take the place of X0, Y0, X1 and Y1.
void PaintShape(TChartPaint& c, const TSeriesPlace& place, const TChartShape& s)
{
    QPainter& p = c.P;
    double x0 = s.X0(), x1 = s.X1(), y0 = s.Y0(), y1 = s.Y1();
    if (s.Count() >= 2 && !s.IsNull(0) && !s.IsNull(1)) {
        x0 = s.XValues()->Value(0);
        y0 = s.YValues()->Value(0);
        x1 = s.XValues()->Value(1);
        y1 = s.YValues()->Value(1);
    }
    const double z = place.Z0;
    // The second corner may lie left of or above the first on the screen; normalized() orders
    // them, since the paths below rely on left, top, right and bottom.
    const QRectF r = QRectF(c.At(place.H->ToPixel(x0), place.V->ToPixel(y0), z), c.At(place.H->ToPixel(x1), place.V->ToPixel(y1), z)).normalized();
    const QColor color = s.Brush()->Color() == clDefault ? ChartColor(s.DrawColor()) : ChartColor(s.Brush()->Color());
    const QBrush brush = s.Transparent() ? QBrush(Qt::NoBrush) : ToQBrush(s.Brush()->Style(), color);
    const QPen pen = ToQPen(*s.Pen());
    p.save();
    p.setRenderHint(QPainter::Antialiasing, s.Style() != chasRectangle && s.Style() != chasCube);
    p.setBrush(brush);
    p.setPen(pen);
    const QPointF ctr = r.center();
    QPainterPath path;
    switch (s.Style()) {
    case chasRectangle: path.addRect(r); break;
    case chasCircle: path.addEllipse(r); break;
    case chasVertLine: path.moveTo(ctr.x(), r.top()); path.lineTo(ctr.x(), r.bottom()); break;
    case chasHorizLine: path.moveTo(r.left(), ctr.y()); path.lineTo(r.right(), ctr.y()); break;
    case chasTriangle: path.addPolygon(QPolygonF({QPointF(ctr.x(), r.top()), r.bottomRight(), r.bottomLeft(), QPointF(ctr.x(), r.top())})); break;
    case chasInvertTriangle: path.addPolygon(QPolygonF({QPointF(ctr.x(), r.bottom()), r.topRight(), r.topLeft(), QPointF(ctr.x(), r.bottom())})); break;
    case chasLine: path.moveTo(r.topLeft()); path.lineTo(r.bottomRight()); break;
    case chasDiamond:
        path.addPolygon(QPolygonF({QPointF(ctr.x(), r.top()), QPointF(r.right(), ctr.y()), QPointF(ctr.x(), r.bottom()), QPointF(r.left(), ctr.y()), QPointF(ctr.x(), r.top())}));
        break;
    case chasCube: {
        // The depth is a quarter of the shorter side but at least 4: 80 by 40 gives 10, 8 by 8
        // gives 4. r has already been through c.At, so the box starts at depth 0 instead of Z0.
        const double d = std::max(4.0, std::min(r.width(), r.height()) / 4);
        DrawBox(c, r, 0, d, brush, pen, color, true);
        path.addRect(r);
        break;
    }
    case chasCross:
        path.moveTo(ctr.x(), r.top()); path.lineTo(ctr.x(), r.bottom());
        path.moveTo(r.left(), ctr.y()); path.lineTo(r.right(), ctr.y());
        break;
    case chasDiagCross:
        path.moveTo(r.topLeft()); path.lineTo(r.bottomRight());
        path.moveTo(r.bottomLeft()); path.lineTo(r.topRight());
        break;
    case chasStar:
        path.moveTo(ctr.x(), r.top()); path.lineTo(ctr.x(), r.bottom());
        path.moveTo(r.left(), ctr.y()); path.lineTo(r.right(), ctr.y());
        path.moveTo(r.topLeft()); path.lineTo(r.bottomRight());
        path.moveTo(r.bottomLeft()); path.lineTo(r.topRight());
        break;
    case chasPyramid: path.addPolygon(QPolygonF({QPointF(ctr.x(), r.top()), r.bottomRight(), r.bottomLeft(), QPointF(ctr.x(), r.top())})); break;
    case chasInvertPyramid: path.addPolygon(QPolygonF({QPointF(ctr.x(), r.bottom()), r.topRight(), r.topLeft(), QPointF(ctr.x(), r.bottom())})); break;
    }
    if (s.Style() != chasCube) {
        const bool lines = s.Style() == chasVertLine || s.Style() == chasHorizLine || s.Style() == chasLine || s.Style() == chasCross
                           || s.Style() == chasDiagCross || s.Style() == chasStar;
        // Line figures have no area, so without a pen they would vanish; one in the shape's colour
        // stands in.
        if (lines)
            p.setPen(pen.style() == Qt::NoPen ? QPen(color) : pen);
        p.drawPath(path);
    }
    p.restore();
    const QStringList text = s.Text();
    if (!text.isEmpty()) {
        const Qt::Alignment align = s.Alignment() == ChartKit::taLeftJustify ? Qt::AlignLeft
                                    : s.Alignment() == ChartKit::taRightJustify ? Qt::AlignRight
                                                                                : Qt::AlignHCenter;
        const QFont font = s.Font()->ToQFont();
        const QSize size = TextBlockSize(text, font);
        const QRect box(int(r.left()) + 2, int(ctr.y() - size.height() / 2.0), int(r.width()) - 4, size.height());
        DrawTextLines(p, box, text, font, ChartColor(s.Font()->Color()), align);
    }
    QPainterPath hit;
    // The click area is the bounding rectangle plus 2 pixels, so that a level or upright line,
    // whose rectangle has no height or width, can still be hit. It reports index 0 whatever points
    // the series has.
    hit.addRect(r.adjusted(-2, -2, 2, 2));
    c.AddShape(hit, &s, 0);
}

} // namespace

// The first matching class wins, and qobject_cast also accepts subclasses, so a class must be
// tested before any class it derives from. TLineSeries and TPointSeries have no branch of their
// own and arrive through TCustomSeries. A class that matches none draws nothing.
void PaintSeries(TChartPaint& c, const TSeriesPlace& place)
{
    const TChartSeries* s = place.Series;
    if (const auto* bar = qobject_cast<const TCustomBarSeries*>(s))
        PaintBars(c, place, *bar);
    else if (const auto* gantt = qobject_cast<const TGanttSeries*>(s))
        PaintGantt(c, place, *gantt);
    else if (const auto* arrow = qobject_cast<const TArrowSeries*>(s))
        PaintArrows(c, place, *arrow);
    else if (const auto* bubble = qobject_cast<const TBubbleSeries*>(s))
        PaintBubbles(c, place, *bubble);
    else if (const auto* custom = qobject_cast<const TCustomSeries*>(s))
        PaintCustom(c, place, *custom);
    else if (const auto* fast = qobject_cast<const TFastLineSeries*>(s))
        PaintFastLine(c, place, *fast);
    else if (const auto* shape = qobject_cast<const TChartShape*>(s))
        PaintShape(c, place, *shape);
}

// ---- pie --------------------------------------------------------------------

void PaintPie(TChartPaint& c, const TSeriesPlace& place, const QRect& area)
{
    // The cast is unchecked, so place.Series must be a TPieSeries. Slices are gathered first, then
    // the ellipse is fitted and the angles laid out, and the sides are drawn before the tops.
    const auto& s = static_cast<const TPieSeries&>(*place.Series);
    QPainter& p = c.P;
    // The slices: the points, with the small ones gathered into the other slice.
    struct TSlice {
        double Value;
        QColor Color;
        int Index;  // -1 for the other slice
    };
    QList<TSlice> slices;
    double total = 0;
    for (int i = 0; i < s.Count(); ++i)
        if (!s.IsNull(i))
            total += std::abs(s.PieValues()->Value(i));
    // Written as a negation so that NaN ends here too, not just a total of 0. Past this point at
    // least one slice exists, which offsetOf and the search for the biggest rely on.
    if (!(total > 0))
        return;
    double other = 0;
    const TPieOtherSlice& otherSlice = *s.OtherSlice();
    for (int i = 0; i < s.Count(); ++i) {
        if (s.IsNull(i))
            continue;
        const double v = std::abs(s.PieValues()->Value(i));
        // The limits are strict: with values 50, 45, 3 and 2 and a limit of 5 percent, 3 and 2
        // merge into a slice of 5, while a point of exactly 5 percent would stay.
        const bool small = (otherSlice.Style() == poBelowPercent && v * 100 / total < otherSlice.Value())
                           || (otherSlice.Style() == poBelowValue && v < otherSlice.Value());
        if (small)
            other += v;
        else
            slices.append({v, ChartColor(s.ValueColor(i)), i});
    }
    if (other > 0)
        slices.append({other, ChartColor(PaletteColor(int(slices.size()))), -1});
    // The merged slice is sorted along with the others, and equal values keep their order.
    if (s.PieValues()->Order() != loNone)
        std::stable_sort(slices.begin(), slices.end(), [&](const TSlice& a, const TSlice& b) {
            return s.PieValues()->Order() == loAscending ? a.Value < b.Value : a.Value > b.Value;
        });

    // The ellipse: room for the marks around it, circled when asked, flattened in 3D.
    const bool view3D = c.Chart.View3D();
    // A line height of 12 and an arrow of 8 reserve 24 pixels above and below, and twice that at
    // the sides, where marks extend by their text width.
    const int markRoom = s.Marks()->Visible() ? QFontMetrics(s.Marks()->Font()->ToQFont()).height() + s.Marks()->ArrowLength() + 4 : 4;
    QRectF box = QRectF(area).adjusted(markRoom * 2, markRoom, -markRoom * 2, -markRoom);
    double rx = box.width() / 2, ry = box.height() / 2;
    // Custom radii replace the fitted ones, and Circled then evens them out to the smaller; the
    // flattening for 3D still applies to the result.
    if (s.CustomXRadius() > 0)
        rx = s.CustomXRadius();
    if (s.CustomYRadius() > 0)
        ry = s.CustomYRadius();
    if (s.Circled())
        rx = ry = std::min(rx, ry);
    double depth = 0;
    if (view3D) {
        // Depth is taken from ry before the flattening. For a box of 200 by 200 and Chart3DPercent
        // 15 the depth is 15 and ry goes from 100 to 70. The last limit, here 92.5, keeps top and
        // side inside the box when the depth or a custom radius is large.
        depth = std::max(4.0, ry * c.Chart.Chart3DPercent() / 100.0);
        ry = std::min(ry, rx) * 0.7;
        ry = std::min(ry, box.height() / 2 - depth / 2);
    }
    // A tiny area can make the fitted radii negative, so the arcs get at least 2 pixels.
    rx = std::max(rx, 2.0);
    ry = std::max(ry, 2.0);
    // Raised by half the depth, so that top and side together are centred in the box.
    const QPointF centre = box.center() - QPointF(0, depth / 2);

    int biggest = 0;
    for (int k = 1; k < slices.size(); ++k)
        if (slices[k].Value > slices[biggest].Value)
            biggest = k;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    const QPen pen = ToQPen(*s.PiePen());
    // Start angles counter-clockwise from three o'clock, as QPainter counts them.
    QList<double> starts, spans;
    double angle = s.RotationAngle();
    for (const TSlice& slice : slices) {
        starts.append(angle);
        spans.append(slice.Value * 360 / total);
        angle += spans.last();
    }
    const auto offsetOf = [&](int k) {
        // Moves only the biggest slice, along the middle of its angle, by a percentage of the
        // radii: 25 with rx 80 and a middle angle of 0 moves it 20 pixels to the right. The sine
        // is negated because screen y grows downwards.
        if (k != biggest || s.ExplodeBiggest() <= 0)
            return QPointF();
        const double mid = qDegreesToRadians(starts[k] + spans[k] / 2);
        return QPointF(std::cos(mid) * rx, -std::sin(mid) * ry) * (s.ExplodeBiggest() / 100.0);
    };
    if (depth > 0) {
        // The sides: the front half of each slice's rim, drawn from the back.
        for (int k = 0; k < slices.size(); ++k) {
            const QPointF at = centre + offsetOf(k);
            const QRectF top(at.x() - rx, at.y() - ry, 2 * rx, 2 * ry);
            const double a0 = starts[k], a1 = starts[k] + spans[k];
            // The visible rim lies between 180 and 360 degrees.
            for (int turn = -1; turn <= 1; ++turn) {
                // Angles run on past 360 from the start angle, so the lower half is looked for at
                // -180 to 0, 180 to 360 and 540 to 720. With RotationAngle 200, a slice from 500
                // to 560 shows its side from 540 to 560. A wide slice can show in two turns.
                const double from = std::max(a0, 180.0 + 360 * turn), to = std::min(a1, 360.0 + 360 * turn);
                if (to <= from)
                    continue;
                QPainterPath rim;
                rim.arcMoveTo(top, from);
                rim.arcTo(top, from, to - from);
                // Goes back along the same arc on the ellipse lowered by depth; arcTo and
                // closeSubpath add the two upright ends of the band.
                rim.arcTo(top.translated(0, depth), to, -(to - from));
                rim.closeSubpath();
                p.setPen(pen);
                p.setBrush(Dark(slices[k].Color, s.Dark3D()));
                p.drawPath(rim);
            }
        }
    }
    for (int k = 0; k < slices.size(); ++k) {
        const QPointF at = centre + offsetOf(k);
        const QRectF top(at.x() - rx, at.y() - ry, 2 * rx, 2 * ry);
        QPainterPath slice;
        slice.moveTo(at);
        slice.arcTo(top, starts[k], spans[k]);
        slice.closeSubpath();
        QColor color = slices[k].Color;
        p.setPen(pen);
        // Patterns follow the position after sorting and repeat after six: slice 0 gets style 2,
        // slice 5 style 7 and slice 6 style 2 again.
        p.setBrush(s.UsePatterns() ? ToQBrush(TBrushStyle(2 + k % 6), color) : QBrush(color));
        p.drawPath(slice);
        // The merged slice stands for no single point, so it gets no click shape, and its mark
        // shows its own text rather than MarkText.
        if (slices[k].Index >= 0) {
            c.AddShape(slice, &s, slices[k].Index);
            const double mid = qDegreesToRadians(starts[k] + spans[k] / 2);
            const QPointF dir(std::cos(mid), -std::sin(mid));
            // On the lower half the side reaches depth pixels below the top, so the mark starts at
            // that lower edge.
            const QPointF rimPoint = at + QPointF(dir.x() * rx, dir.y() * ry + (dir.y() > 0 ? depth : 0));
            if (s.Marks()->Visible())
                c.Marks.append({&s, rimPoint, dir, MarkText(s, slices[k].Index, s.Marks()->Style())});
        } else if (s.Marks()->Visible()) {
            const double mid = qDegreesToRadians(starts[k] + spans[k] / 2);
            const QPointF dir(std::cos(mid), -std::sin(mid));
            const QString text = otherSlice.Text().isEmpty() ? QStringLiteral("其他") : otherSlice.Text();
            c.Marks.append({&s, at + QPointF(dir.x() * rx, dir.y() * ry), dir, text});
        }
    }
    p.restore();
}

// ---- marks ------------------------------------------------------------------

void PaintMarks(TChartPaint& c, const QRect& clip)
{
    // Marks are drawn in the order in which they were queued, so a later one covers an earlier one
    // where they overlap. The list is not emptied here.
    QPainter& p = c.P;
    for (const TPendingMark& mark : c.Marks) {
        const TSeriesMarks& marks = *mark.Series->Marks();
        if (mark.Text.isEmpty())
            continue;
        const QFont font = marks.Font()->ToQFont();
        const QFontMetrics fm(font);
        const QStringList lines = mark.Text.split(QLatin1Char('\n'));
        const QSize text = TextBlockSize(lines, font);
        const QSizeF size(text.width() + 6, text.height() + 2);
        const QPointF end = mark.Anchor + mark.Toward * marks.ArrowLength();
        // The box stands beyond the arrow's end, on the side the mark points to.
        QPointF topLeft(end.x() - size.width() / 2, end.y() - size.height() / 2);
        // Half the box size in the mark's direction brings the near edge to the arrow's end. With
        // anchor (100, 50), direction (0, -1), arrow 8 and a box of 40 by 16, the end is at y 42;
        // the centred box begins at 34 and the shifted one at 26, so its bottom is at 42.
        topLeft += QPointF(mark.Toward.x() * size.width() / 2, mark.Toward.y() * size.height() / 2);
        QRectF box(topLeft, size);
        // Clip drops a mark that is not wholly inside ChartRect instead of cutting it; an empty
        // ChartRect turns the test off.
        if (marks.Clip() && !c.L.ChartRect.isEmpty() && !QRectF(c.L.ChartRect).contains(box))
            continue;
        p.save();
        p.setClipRect(clip, Qt::IntersectClip);
        if (marks.Arrow()->Draws() && marks.ArrowLength() > 0) {
            p.setPen(ToQPen(*marks.Arrow()));
            p.drawLine(mark.Anchor, end);
        }
        if (!marks.Transparent()) {
            p.setBrush(ChartColor(marks.BackColor()));
            p.setPen(ToQPen(*marks.Frame()));
            // drawRect strokes one pixel beyond the given width and height, so 1 is taken off to
            // keep the frame within the box.
            p.drawRect(box.toRect().adjusted(0, 0, -1, -1));
        }
        DrawTextLines(p, box.toRect().adjusted(3, 1, -3, -1), lines, font, ChartColor(marks.Font()->Color()), Qt::AlignHCenter);
        p.restore();
    }
}
