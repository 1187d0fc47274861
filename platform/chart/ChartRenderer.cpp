/*
 * Draws a whole chart through a QPainter and returns a layout telling where its parts landed.
 * DrawChartShapes drives it: titles and legend cut their room off one shrinking rectangle, then
 * the active layers get their places, value ranges and scales. Plot size and axis labels depend on
 * each other, so they are settled in a few rounds before walls, grid, layers, axes, pies, marks
 * and legend are painted in that order. The helpers share one TChartPaint, whose places point at
 * the layout's scales, so the layout must stay put while drawing runs.
 */
#include "platform/chart/ChartRenderer.h"

#include "platform/chart/ArrowSeries.h"
#include "platform/chart/BubbleSeries.h"
#include "platform/chart/ChartPaintContext.h"
#include "platform/chart/ChartShape.h"
#include "platform/chart/CustomBarSeries.h"
#include "platform/chart/CustomSeries.h"
#include "platform/chart/GanttSeries.h"
#include "platform/chart/PieSeries.h"

#include <QFontMetrics>
#include <QLinearGradient>
#include <QRadialGradient>
#include <QtMath>
#include <cmath>

// Records where a point was drawn, under its layer and index. Entries are appended in painting
// order, so a later shape lies over an earlier one. The list holds a non-const layer, hence the
// cast.
void TChartPaint::AddShape(const QPainterPath& shape, const TChartSeries* series, int index)
{
    if (!KeepShapes)
        return;
    L.Points.append({shape, const_cast<TChartSeries*>(series), index});
}

void TChartPaint::AddBox(const QRectF& box, const TChartSeries* series, int index)
{
    // AddShape tests this too; testing first saves building a path that would be dropped.
    if (!KeepShapes)
        return;
    QPainterPath shape;
    shape.addRect(box);
    AddShape(shape, series, index);
}

// A segment is found within three pixels of its line, a point of no length within
// three pixels around it.
void TChartPaint::AddSegment(const QPointF& a, const QPointF& b, const TChartSeries* series, int index)
{
    if (!KeepShapes)
        return;
    const QLineF line(a, b);
    // A zero length would be divided by below, so the point becomes a box of 6 by 6 pixels around
    // a.
    if (line.length() <= 0) {
        AddBox(QRectF(a.x() - 3, a.y() - 3, 6, 6), series, index);
        return;
    }
    // The unit normal times 3: a line from (0,0) to (10,0) gives (0,3), so the band runs from y -3
    // to y 3. The first corner is repeated to close the polygon.
    const QPointF normal = QPointF(-(b.y() - a.y()), b.x() - a.x()) / line.length() * 3;
    QPainterPath band;
    band.addPolygon(QPolygonF({a + normal, b + normal, b - normal, a - normal, a + normal}));
    AddShape(band, series, index);
}

namespace {

// ---- panel -----------------------------------------------------------------

void DrawBevel(QPainter& p, QRect& r, TBevelCut cut, int width)
{
    // r is changed in place: each ring moves all four sides in by one pixel, so the caller goes on
    // with the area inside the bevel. A width of 3 turns 100 by 50 into 94 by 44.
    if (cut == bvNone || width <= 0)
        return;
    const QColor light(255, 255, 255), dark(128, 128, 128);
    const QColor topLeft = cut == bvRaised ? light : dark;
    const QColor bottomRight = cut == bvRaised ? dark : light;
    for (int i = 0; i < width; ++i) {
        p.setPen(topLeft);
        p.drawLine(r.topLeft(), r.topRight());
        p.drawLine(r.topLeft(), r.bottomLeft());
        // Drawn second, so the two corners that both pairs of lines share take this colour.
        p.setPen(bottomRight);
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomRight());
        r.adjust(1, 1, -1, -1);
    }
}

// Blends from the start colour to the end colour across r. The pointer stays null for the linear
// directions and is set only for gdFromCenter, so the stops and the fill below serve both kinds.
void FillGradient(QPainter& p, const QRect& r, const TChartGradient& g)
{
    const QColor a = ChartColor(g.StartColor()), b = ChartColor(g.EndColor());
    QGradient* gradient = nullptr;
    QLinearGradient linear;
    // Half the longer side: a box of 200 by 100 gets a radius of 100. Pixels farther out, as in
    // the corners, take the end colour.
    QRadialGradient radial(QPointF(r.center()), std::max(r.width(), r.height()) / 2.0);
    switch (g.Direction()) {
    case gdTopBottom: linear = QLinearGradient(r.topLeft(), r.bottomLeft()); break;
    case gdBottomTop: linear = QLinearGradient(r.bottomLeft(), r.topLeft()); break;
    case gdLeftRight: linear = QLinearGradient(r.topLeft(), r.topRight()); break;
    case gdRightLeft: linear = QLinearGradient(r.topRight(), r.topLeft()); break;
    case gdFromTopLeft: linear = QLinearGradient(r.topLeft(), r.bottomRight()); break;
    case gdFromBottomLeft: linear = QLinearGradient(r.bottomLeft(), r.topRight()); break;
    case gdFromCenter: gradient = &radial; break;
    }
    if (!gradient)
        gradient = &linear;
    gradient->setColorAt(0, a);
    gradient->setColorAt(1, b);
    p.fillRect(r, QBrush(*gradient));
}

// Paints the picture into r, clipped so that tiles and a centred picture larger than r do not
// spill over. The clip narrows the one already set, and restore() brings that one back.
void DrawPicture(QPainter& p, const QRect& r, const QImage& picture, TTeeBackImageMode mode)
{
    // A null picture has no width or height, and the tile loops below would then never advance.
    if (picture.isNull() || r.isEmpty())
        return;
    p.save();
    p.setClipRect(r, Qt::IntersectClip);
    switch (mode) {
    case pbmStretch: p.drawImage(r, picture); break;
    case pbmTile:
        for (int y = r.top(); y <= r.bottom(); y += picture.height())
            for (int x = r.left(); x <= r.right(); x += picture.width())
                p.drawImage(QPoint(x, y), picture);
        break;
    case pbmCenter: p.drawImage(r.center() - QPoint(picture.width() / 2, picture.height() / 2), picture); break;
    }
    p.restore();
}

// Fills a box as the kit's titles and legend do: a solid brush in the box's colour,
// a pattern in the brush's colour, nothing for a clear brush.
void FillBox(QPainter& p, const QRect& r, const TChartBrush& brush, TColor color)
{
    if (brush.Style() == bsClear)
        return;
    p.fillRect(r, ToQBrush(brush.Style(), ChartColor(brush.Style() == bsSolid ? color : brush.Color())));
}

// Outlines r if the pen draws at all. drawRect with a one-pixel pen reaches one pixel past the
// width and height it is given, so the box is shrunk by one to keep the frame on r's last row and
// column.
void FramePen(QPainter& p, const QRect& r, const TChartPen& pen)
{
    if (!pen.Draws())
        return;
    p.setPen(ToQPen(pen));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r.adjusted(0, 0, -1, -1));
}

// ---- titles ----------------------------------------------------------------

QStringList ShownLines(const TChartTitle& title)
{
    QStringList lines = title.Text();
    // Only blank lines at the end go; those at the start or between texts keep their height. A
    // title of nothing but blank lines ends up empty and takes no room.
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    return lines;
}

// Draws the title at the top (or the foot at the bottom) of r and takes its room.
QRect PlaceTitle(QPainter& p, QRect& r, const TChartTitle& title, bool atTop)
{
    const QStringList lines = ShownLines(title);
    // r stays whole and the null rectangle tells the caller that nothing was drawn.
    if (!title.Visible() || lines.isEmpty())
        return QRect();
    const QFont font = title.Font()->ToQFont();
    const QSize text = TextBlockSize(lines, font);
    const int height = text.height() + 4;
    // With AdjustFrame the box hugs the text, 4 pixels on each side, but gets no wider than r;
    // otherwise it spans r. The insets given to DrawTextLines below match the 8 and 4 pixels added
    // here.
    const int width = title.AdjustFrame() ? std::min(r.width(), text.width() + 8) : r.width();
    int left = r.left() + (r.width() - width) / 2;
    Qt::Alignment align = Qt::AlignHCenter;
    if (title.Alignment() == ChartKit::taLeftJustify) {
        left = r.left();
        align = Qt::AlignLeft;
    } else if (title.Alignment() == ChartKit::taRightJustify) {
        // QRect's right() is the last pixel inside, hence the + 1: right 199 and width 50 give
        // left 150, covering 150 to 199.
        left = r.right() - width + 1;
        align = Qt::AlignRight;
    }
    const QRect box(left, atTop ? r.top() : r.bottom() - height + 1, width, height);
    FillBox(p, box, *title.Brush(), title.Color());
    FramePen(p, box, *title.Frame());
    DrawTextLines(p, box.adjusted(4, 2, -4, -2), lines, font, ChartColor(title.Font()->Color()), align);
    // A title box ending at row 19 puts r's top at 23, leaving three empty rows between them; the
    // foot does the same from below.
    if (atTop)
        r.setTop(box.bottom() + 4);
    else
        r.setBottom(box.top() - 4);
    return box;
}

// ---- legend ----------------------------------------------------------------

struct TLegendLine {
    QString Text;
    QColor Color;
    TChartSeries* Series = nullptr;
    // Stays -1 when the line stands for a whole layer rather than for one point.
    int PointIndex = -1;
};

// The legend's lines: how many the chart has, and the texts of the first `most` of
// them in the order shown. Only lines that can be shown are formatted and measured:
// a layer of ten thousand points lists them all in its legend.
struct TLegendLines {
    QList<TLegendLine> Lines;
    // May exceed Lines.size(): PlanLegend works out rows and columns from the full number.
    int Count = 0;
};

// Makes one line per layer, or one per non-null point of a single layer. lsAuto picks points when
// just one layer is shown. Inverting comes before the cut to `most`, so an inverted legend starts
// from the end: of 100 points with room for 5 it lists 99 down to 95.
TLegendLines LegendLines(const TDBChart& chart, int most)
{
    QList<TChartSeries*> shown;
    for (TChartSeries* s : chart.SeriesList())
        if (s->Active() && s->ShowInLegend())
            shown.append(s);
    TLegendLines result;
    if (shown.isEmpty())
        return result;
    const TChartLegend& legend = *chart.Legend();
    TLegendStyle style = legend.LegendStyle();
    if (style == lsAuto)
        style = shown.size() == 1 ? lsValues : lsSeries;
    const auto title = [](const TChartSeries* s) { return s->Title().isEmpty() ? s->objectName() : s->Title(); };
    QList<TLegendLine>& lines = result.Lines;
    if (style != lsValues) {
        result.Count = int(shown.size());
        if (legend.Inverted())
            std::reverse(shown.begin(), shown.end());
        shown = shown.mid(0, most);
        for (TChartSeries* s : shown) {
            QString text = title(s);
            if (style == lsLastValues) {
                // A layer without points has no last value and shows its title alone.
                const QString last = s->Count() ? ValueText(*s, PointValue(*s, s->Count() - 1)) : QString();
                text = (last.isEmpty() ? QString() : last + QLatin1Char(' ')) + text;
            }
            lines.append({text, ChartColor(s->DrawColor()), s, -1});
        }
        return result;
    }
    // If lsValues is set while several layers are shown, the first one in the chart's order is
    // listed and the others are left out.
    TChartSeries* s = shown.first();
    // Sums every non-null point, not just those listed, so percentages hold when the legend is cut
    // short. Absolute values are used: 30 and -10 give 75 and 25 percent.
    double total = 0;
    QList<int> points;
    for (int i = 0; i < s->Count(); ++i)
        if (!s->IsNull(i)) {
            total += std::abs(PointValue(*s, i));
            points.append(i);
        }
    result.Count = int(points.size());
    if (legend.Inverted())
        std::reverse(points.begin(), points.end());
    points = points.mid(0, most);
    // Puts a space only between two texts, so an empty label leaves no stray blank.
    const auto join = [](const QString& a, const QString& b) { return a.isEmpty() ? b : (b.isEmpty() ? a : a + QLatin1Char(' ') + b); };
    for (const int i : points) {
        const QString label = s->XLabel(i);
        const QString value = ValueText(*s, PointValue(*s, i));
        // Formatted only when a percent style calls it. A total of 0 gives 0 instead of a division
        // by zero.
        const auto percent = [&] { return FormatFloat(s->PercentFormat(), total == 0 ? 0 : std::abs(PointValue(*s, i)) * 100 / total); };
        QString text;
        switch (legend.TextStyle()) {
        case ltsPlain: text = label.isEmpty() ? value : label; break;
        case ltsLeftValue: text = join(value, label); break;
        case ltsRightValue: text = join(label, value); break;
        case ltsLeftPercent: text = join(percent(), label); break;
        case ltsRightPercent: text = join(label, percent()); break;
        case ltsXValue: text = MarkText(*s, i, smsXValue); break;
        }
        lines.append({text, ChartColor(s->ValueColor(i)), s, i});
    }
    return result;
}

// What PlanLegend settles and DrawLegend paints. Planning comes before the plot is laid out, since
// the legend may take room from it; painting comes last. Empty Lines means there is no legend.
struct TLegendPlan {
    QRect Box;
    QList<TLegendLine> Lines;
    int Rows = 0;
    int Columns = 1;
    int ItemWidth = 0;
    int LineHeight = 0;
    int SymbolWidth = 0;
};

// Picks the lines that fit, places the box on its side of r and, with ResizeChart on, cuts that
// side off r. A hidden legend or one without lines leaves r untouched.
TLegendPlan PlanLegend(const TDBChart& chart, QRect& r)
{
    TLegendPlan plan;
    const TChartLegend& legend = *chart.Legend();
    if (!legend.Visible())
        return plan;
    const QFontMetrics fm(legend.Font()->ToQFont());
    plan.LineHeight = fm.height() + 2 + legend.VertMargin() / 2;
    // ColorWidth counts twelfths of the font height: 24 with a font 15 pixels high gives 30
    // pixels, and the symbol gets no narrower than 4.
    plan.SymbolWidth = std::max(4, fm.height() * legend.ColorWidth() / 12);
    const int itemRoom = plan.SymbolWidth + 6 + 6 + legend.HorizMargin();
    const bool vertical = legend.Alignment() == laLeft || legend.Alignment() == laRight;
    // A column holds as many lines as its height fits; a row as many as fit its
    // width with no text at all, in at most MaxNumRows rows.
    const int fit = std::max(1, (r.height() - 4) / plan.LineHeight);
    // This is only an upper bound, as the text width is not known yet. A row 400 pixels wide with
    // itemRoom 40 and MaxNumRows 10 formats at most 9 * 10 = 90 lines.
    const int most = vertical ? fit : std::max(1, legend.MaxNumRows()) * std::max(1, (r.width() - 4) / std::max(1, itemRoom));
    TLegendLines lines = LegendLines(chart, most);
    plan.Lines = std::move(lines.Lines);
    if (plan.Lines.isEmpty())
        return plan;
    int textWidth = 0;
    for (const TLegendLine& line : plan.Lines)
        textWidth = std::max(textWidth, fm.horizontalAdvance(line.Text));
    plan.ItemWidth = itemRoom + textWidth;
    const int count = lines.Count;
    if (vertical) {
        plan.Rows = std::min(count, fit);
        plan.Columns = 1;
        plan.Lines = plan.Lines.mid(0, plan.Rows);
    } else {
        // All columns are as wide as the widest text needs: 404 pixels and items of 100 make 4
        // columns. One column remains even when an item is wider than r.
        plan.Columns = std::max(1, std::min(count, (r.width() - 4) / std::max(1, plan.ItemWidth)));
        // Rounds up: 10 lines in 4 columns need (10 + 3) / 4 = 3 rows. MaxNumRows caps the rows,
        // and lines beyond the last cell are dropped.
        plan.Rows = std::min((count + plan.Columns - 1) / plan.Columns, std::max(1, legend.MaxNumRows()));
        plan.Lines = plan.Lines.mid(0, plan.Rows * plan.Columns);
    }
    // The 4 pixels are the inset of 2 on each side from which DrawLegend starts its items.
    const int width = plan.Columns * plan.ItemWidth + 4;
    const int height = plan.Rows * plan.LineHeight + 4;
    const int gap = 6;
    switch (legend.Alignment()) {
    case laRight: {
        // TopPos is a percentage of r's height. A box that would pass the bottom is pulled up,
        // though not above r's top: with r from 0 to 299, TopPos 90 and a height of 100, the top
        // moves from 270 to 199.
        const int top = r.top() + r.height() * legend.TopPos() / 100;
        plan.Box = QRect(r.right() - width - legend.ShadowSize(), std::min(top, std::max(r.top(), r.bottom() - height)), width, height);
        // Without ResizeChart r stays as it is, and the plot may run on under the box, which is
        // painted over it.
        if (legend.ResizeChart())
            r.setRight(plan.Box.left() - gap);
        break;
    }
    case laLeft: {
        const int top = r.top() + r.height() * legend.TopPos() / 100;
        plan.Box = QRect(r.left(), std::min(top, std::max(r.top(), r.bottom() - height)), width, height);
        // The shadow falls right and down. Here and at the top the plot has to clear it; at the
        // right and bottom the box itself moves in to leave room for it.
        if (legend.ResizeChart())
            r.setLeft(plan.Box.right() + gap + legend.ShadowSize());
        break;
    }
    case laTop:
        plan.Box = QRect(r.left() + (r.width() - width) / 2, r.top(), width, height);
        if (legend.ResizeChart())
            r.setTop(plan.Box.bottom() + gap + legend.ShadowSize());
        break;
    case laBottom:
        plan.Box = QRect(r.left() + (r.width() - width) / 2, r.bottom() - height - legend.ShadowSize(), width, height);
        if (legend.ResizeChart())
            r.setBottom(plan.Box.top() - gap);
        break;
    }
    return plan;
}

// Paints the planned legend and records its box and items in the layout. It takes the cell sizes
// from the plan, so the legend's font and margins must not change between planning and drawing.
void DrawLegend(TChartPaint& c, const TLegendPlan& plan)
{
    if (plan.Lines.isEmpty())
        return;
    const TChartLegend& legend = *c.Chart.Legend();
    QPainter& p = c.P;
    // The shadow goes first and the box over it, so only a strip along the right and the bottom
    // stays in sight.
    if (legend.ShadowSize() > 0)
        p.fillRect(plan.Box.translated(legend.ShadowSize(), legend.ShadowSize()), ChartColor(legend.ShadowColor()));
    p.fillRect(plan.Box, ChartColor(legend.Color()));
    FramePen(p, plan.Box, *legend.Frame());
    const QFont font = legend.Font()->ToQFont();
    const QFontMetrics fm(font);
    p.setFont(font);
    for (int i = 0; i < plan.Lines.size(); ++i) {
        // Items fill the rows from left to right: with 3 columns item 7 stands in row 2, column 1,
        // both counted from 0.
        const int row = plan.Columns == 1 ? i : i / plan.Columns;
        const int column = plan.Columns == 1 ? 0 : i % plan.Columns;
        const QRect item(plan.Box.left() + 2 + column * plan.ItemWidth, plan.Box.top() + 2 + row * plan.LineHeight,
                         plan.ItemWidth, plan.LineHeight);
        const TLegendLine& line = plan.Lines[i];
        const int symbolHeight = std::max(4, fm.height() * 2 / 3);
        const QRect symbol(item.left() + 4, item.center().y() - symbolHeight / 2, plan.SymbolWidth, symbolHeight);
        p.setPen(Qt::black);
        p.setBrush(line.Color);
        p.drawRect(symbol.adjusted(0, 0, -1, -1));
        p.setPen(ChartColor(legend.Font()->Color()));
        p.drawText(QRect(symbol.right() + 6, item.top(), item.right() - symbol.right() - 6, item.height()),
                   Qt::AlignLeft | Qt::AlignVCenter, line.Text);
        // Lines stand between items only, so none follows the last, and a legend of several
        // columns has none.
        if (legend.DividingLines()->Draws() && i + 1 < plan.Lines.size() && plan.Columns == 1) {
            p.setPen(ToQPen(*legend.DividingLines()));
            p.drawLine(plan.Box.left(), item.bottom() + 1, plan.Box.right(), item.bottom() + 1);
        }
        // Recorded even when KeepShapes is off, unlike the shapes of the points.
        c.L.LegendItems.append({item, line.Series, line.PointIndex});
    }
    c.L.LegendRect = plan.Box;
}

// ---- scales ----------------------------------------------------------------

bool OnAxis(const TChartSeries& s, TChartAxis::TKind kind)
{
    // A layer set to both axes of a direction answers true for each of them, so its values widen
    // both scales.
    switch (kind) {
    case TChartAxis::akLeft: return s.VertAxis() == aLeftAxis || s.VertAxis() == aBothVertAxis;
    case TChartAxis::akRight: return s.VertAxis() == aRightAxis || s.VertAxis() == aBothVertAxis;
    case TChartAxis::akTop: return s.HorizAxis() == aTopAxis || s.HorizAxis() == aBothHorizAxis;
    case TChartAxis::akBottom: return s.HorizAxis() == aBottomAxis || s.HorizAxis() == aBothHorizAxis;
    default: return false;
    }
}

// Whether the layer's points are numbered along the vertical axis (horizontal bars
// and Gantt rows) rather than the horizontal one.
bool RowsAreVertical(const TChartSeries& s)
{
    return s.IsPositionList(s.YValues());
}

// The span of values an axis has to show. It starts inverted, from +infinity to -infinity, so the
// first value added sets both ends and Empty() holds until then. NaN and infinite values are
// skipped, as a single one would leave no usable scale.
struct TRange {
    double Min = std::numeric_limits<double>::infinity();
    double Max = -std::numeric_limits<double>::infinity();
    bool DateTime = false;
    bool MarkRoom = false;  // marks stand beyond the largest values
    void Add(double v)
    {
        if (!std::isfinite(v))
            return;
        Min = std::min(Min, v);
        Max = std::max(Max, v);
    }
    bool Empty() const { return Min > Max; }
};

// Widens the range by what one layer needs along an axis. `rows` tells whether the axis numbers
// the layer's points or carries their values. Only the points from First to Last count, so the
// scale follows the page shown.
void AddSeriesRange(const TSeriesPlace& place, bool horizontal, TRange& range)
{
    const TChartSeries& s = *place.Series;
    const bool rows = horizontal ? !RowsAreVertical(s) : RowsAreVertical(s);
    const TChartValueList* list = horizontal ? s.XValues() : s.YValues();
    range.DateTime = range.DateTime || list->DateTime();
    const auto* bar = qobject_cast<const TCustomBarSeries*>(&s);
    range.MarkRoom = range.MarkRoom || (!rows && s.Marks()->Visible());
    for (int i = place.First; i < place.Last; ++i) {
        if (s.IsNull(i))
            continue;
        // Along the value axis a bar or area needs both ends of its filled part: a stacked piece
        // from 30 to 50 adds both. StackPlaces must have run before. The base of an unstacked area
        // is NaN, which Add ignores, so it does not pull the axis to zero.
        if (!place.Top.isEmpty() && !rows) {
            range.Add(place.Base[i]);
            range.Add(place.Top[i]);
            continue;
        }
        range.Add(list->Value(i));
        if (const auto* arrow = qobject_cast<const TArrowSeries*>(&s))
            range.Add(horizontal ? arrow->EndXValues()->Value(i) : arrow->EndYValues()->Value(i));
        if (const auto* gantt = qobject_cast<const TGanttSeries*>(&s); gantt && horizontal)
            range.Add(gantt->EndValues()->Value(i));
        // The radius is measured in units of the vertical axis: a bubble at 10 with radius 3 asks
        // for 7 to 13.
        if (const auto* bubble = qobject_cast<const TBubbleSeries*>(&s); bubble && !horizontal) {
            range.Add(list->Value(i) + bubble->RadiusValues()->Value(i));
            range.Add(list->Value(i) - bubble->RadiusValues()->Value(i));
        }
    }
    // With fewer than two points the shape's own corners are added too.
    if (const auto* shape = qobject_cast<const TChartShape*>(&s); shape && s.Count() < 2) {
        range.Add(horizontal ? shape->X0() : shape->Y0());
        range.Add(horizontal ? shape->X1() : shape->Y1());
    }
    // Bars, Gantt rows and bubbles get half a step of room on each side of the
    // numbered axis.
    const bool margins = (bar && bar->SideMargins()) || qobject_cast<const TGanttSeries*>(&s) || qobject_cast<const TBubbleSeries*>(&s);
    // Bars at 0, 1 and 2 with a spacing of 1 widen the range to -0.5 to 2.5. An empty range has no
    // ends to widen.
    if (rows && margins && !range.Empty()) {
        const double spacing = PointSpacing(place, list);
        range.Add(range.Min - spacing / 2);
        range.Add(range.Max + spacing / 2);
    }
}

// Settles the two ends of a scale. Later sources override earlier ones: the data, then a fixed
// minimum or maximum, then the chart's zoom. The steps after that only adjust the result: reversed
// ends, room for marks, equal ends and the start of a logarithmic scale.
void SetRange(TAxisScale& scale, const TDBChart& chart, TRange range)
{
    const TChartAxis& axis = *scale.Axis;
    // Without data, automatic ends come out as -1 and 1 after the padding below, and HasData keeps
    // MakeLabels from labelling them.
    scale.HasData = !range.Empty();
    scale.DateTime = range.DateTime;
    double min = range.Empty() ? 0 : range.Min;
    double max = range.Empty() ? 0 : range.Max;
    if (!axis.MinimumIsAutomatic())
        min = axis.Minimum();
    if (!axis.MaximumIsAutomatic())
        max = axis.Maximum();
    if (const auto zoom = chart.ZoomedRange(axis.Kind())) {
        min = zoom->Minimum;
        max = zoom->Maximum;
    }
    if (max < min)
        std::swap(min, max);
    // Adds a tenth on the side where marks stand: 0 to 200 becomes 0 to 220. Fixed ends do not
    // move, and a zoomed range is kept as chosen.
    if (range.MarkRoom && !range.Empty() && !chart.ZoomedRange(axis.Kind()) && max > min) {
        const double room = (max - min) / 10;
        if (axis.MaximumIsAutomatic() && range.Max > 0)
            max += room;
        if (axis.MinimumIsAutomatic() && range.Min < 0)
            min -= room;
    }
    // Equal ends would leave no span to divide by. A lone value of 50 becomes 45 to 55; with both
    // ends fixed at 50 the maximum still moves to 55.
    if (max == min) {
        const double pad = min == 0 ? 1 : std::abs(min) * 0.1;
        if (axis.MinimumIsAutomatic())
            min -= pad;
        if (axis.MaximumIsAutomatic() || max == min)
            max += pad;
    }
    // A logarithm has no value at zero or below: with a maximum of 1000 the scale starts at 1,
    // with 0.5 at 0.05.
    if (axis.Logarithmic() && min <= 0)
        min = max > 1 ? 1 : max / 10;
    scale.Minimum = min;
    scale.Maximum = max;
}

// The largest label size along and across an axis, and its labels, for a length.
void MakeLabels(TAxisScale& scale, const TChartPaint& c, double length)
{
    // Labels come either from a layer that numbers its points along this axis or from values
    // stepped by an increment. talAuto takes point labels when such a layer has any; talText and
    // talMark without one leave the axis bare. It runs again for each new length, hence the clear.
    const TChartAxis& axis = *scale.Axis;
    scale.Labels.clear();
    if (!axis.Labels() || axis.LabelStyle() == talNone || !scale.HasData)
        return;
    // Point labels of the first layer on the axis that numbers its points along it.
    bool text = axis.LabelStyle() == talText || axis.LabelStyle() == talMark;
    const TSeriesPlace* labelled = nullptr;
    for (const TSeriesPlace& place : c.Places) {
        // Places know their scales by address, so this must be the scale inside the layout and not
        // a copy.
        if (place.H != &scale && place.V != &scale)
            continue;
        const bool rows = scale.Horizontal() ? !RowsAreVertical(*place.Series) : RowsAreVertical(*place.Series);
        if (rows && place.Series->HasLabels()) {
            labelled = &place;
            break;
        }
    }
    if (axis.LabelStyle() == talAuto)
        text = labelled != nullptr;
    const QFont font = axis.LabelsFont()->ToQFont();
    if (text && labelled) {
        const TChartSeries& s = *labelled->Series;
        const TChartValueList* list = scale.Horizontal() ? s.XValues() : s.YValues();
        for (int i = labelled->First; i < labelled->Last; ++i) {
            const double v = list->Value(i);
            // Points outside a fixed or zoomed range get no label.
            if (v < scale.Minimum || v > scale.Maximum)
                continue;
            const QString t = axis.LabelStyle() == talMark ? MarkText(s, i, s.Marks()->Style()) : s.XLabel(i);
            scale.Labels.append({v, t});
        }
        return;
    }
    if (text)
        return;
    // The end farther from zero stands in for the longest label: for -1000 to 50 it is -1000. The
    // extra 0 keeps room for one more character.
    const QString sample = AxisLabelText(axis, std::abs(scale.Maximum) > std::abs(scale.Minimum) ? scale.Maximum : scale.Minimum,
                                         scale.DateTime, (scale.Maximum - scale.Minimum) / 10);
    const QSizeF size = TurnedTextSize(sample + QStringLiteral("0"), font, axis.LabelsAngle());
    const double across = scale.Horizontal() ? size.width() : size.height();
    const double room = across * (1 + axis.LabelsSeparation() / 100.0) + 2;
    // On 400 pixels, labels 30 across with 10 percent separation need 30 * 1.1 + 2 = 35 each, so
    // 11 fit. At least one is asked for, however short the axis.
    const int count = std::max(1, int(length / std::max(1.0, room)));
    scale.Increment = AxisIncrement(axis, scale.Minimum, scale.Maximum, scale.DateTime, count);
    scale.Labels = AxisValueLabels(axis, scale.Minimum, scale.Maximum, scale.Increment, scale.DateTime);
}

// The room an axis takes beside the plot: ticks, labels and title.
int AxisRoom(const TAxisScale& scale)
{
    // Adds up the room outward from the axis line. Sizes set on the axis win over measured ones.
    // It measures the labels MakeLabels left in the scale, so that call has to come first.
    const TChartAxis& axis = *scale.Axis;
    if (!axis.Visible())
        return 0;
    int room = std::max(0, axis.TickLength()) + 3;
    if (axis.Labels() && !scale.Labels.isEmpty()) {
        if (axis.LabelsSize() > 0) {
            room += axis.LabelsSize();
        } else {
            const QFont font = axis.LabelsFont()->ToQFont();
            double most = 0;
            for (const TAxisLabel& label : scale.Labels) {
                const QSizeF size = TurnedTextSize(label.Text, font, axis.LabelsAngle());
                // Beside a horizontal axis the height of the text counts, beside a vertical one
                // its width; the largest label decides for all.
                most = std::max(most, scale.Horizontal() ? size.height() : size.width());
            }
            room += int(std::ceil(most));
        }
    }
    if (!axis.Title()->Caption().isEmpty()) {
        if (axis.TitleSize() > 0) {
            room += axis.TitleSize();
        } else {
            const QSizeF size = TurnedTextSize(axis.Title()->Caption(), axis.Title()->Font()->ToQFont(), axis.Title()->Angle());
            room += int(std::ceil(scale.Horizontal() ? size.height() : size.width())) + 4;
        }
    }
    return room;
}

// ---- walls, grid and axes -----------------------------------------------------

void DrawPolygon(QPainter& p, const QPolygonF& polygon, const QBrush& brush, const QPen& pen)
{
    p.setBrush(brush);
    p.setPen(pen);
    p.drawPolygon(polygon);
}

// Paints the walls before grid and layers, which then lie over them. Without depth there is one
// flat back rectangle; with depth the back wall is shifted through c.At, and the left wall and the
// floor join it to the front edge.
void DrawWalls(TChartPaint& c)
{
    const TDBChart& chart = c.Chart;
    const QRect& r = c.L.ChartRect;
    const double d = c.L.Depth;
    QPainter& p = c.P;
    // The darker shade is asked for only on the front faces of thick walls, and shows only with
    // Dark3D on.
    const auto wallBrush = [](const TChartWall& w, bool darker) {
        QColor color = ChartColor(w.FillColor());
        if (darker && w.Dark3D())
            color = DarkerSide(color);
        return ToQBrush(w.Brush()->Style(), color);
    };
    // right() and bottom() name the last pixels inside, so + 1 gives the outer edges: left 10 and
    // width 100 end at 110.
    const double left = r.left(), right = r.right() + 1, top = r.top(), bottom = r.bottom() + 1;
    // A flat chart gets its back wall whatever View3DWalls says; that switch counts only once
    // there is depth.
    if (d <= 0) {
        p.setBrush(wallBrush(*chart.BackWall(), false));
        p.setPen(ToQPen(*chart.BackWall()->Pen()));
        p.drawRect(QRectF(left, top, right - left, bottom - top).adjusted(0, 0, -1, -1));
        if (chart.BackImageInside())
            DrawPicture(p, r, chart.BackPicture(), chart.BackImageMode());
        return;
    }
    if (!chart.View3DWalls())
        return;
    const QPolygonF back({c.At(left, top, d), c.At(right, top, d), c.At(right, bottom, d), c.At(left, bottom, d)});
    DrawPolygon(p, back, wallBrush(*chart.BackWall(), false), ToQPen(*chart.BackWall()->Pen()));
    if (chart.BackImageInside())
        DrawPicture(p, back.boundingRect().toRect(), chart.BackPicture(), chart.BackImageMode());
    const TChartWall& leftWall = *chart.LeftWall();
    const QPolygonF leftFace({c.At(left, top, 0), c.At(left, top, d), c.At(left, bottom, d), c.At(left, bottom, 0)});
    DrawPolygon(p, leftFace, wallBrush(leftWall, false), ToQPen(*leftWall.Pen()));
    // The thickness lies outside the plot, to the left of this wall and below the floor, so it
    // takes nothing from the area of the points.
    if (leftWall.Size() > 0) {
        const double s = leftWall.Size();
        DrawPolygon(p, QPolygonF({QPointF(left - s, top), QPointF(left, top), QPointF(left, bottom), QPointF(left - s, bottom)}),
                    wallBrush(leftWall, true), ToQPen(*leftWall.Pen()));
    }
    const TChartWall& floor = *chart.BottomWall();
    const QPolygonF floorFace({c.At(left, bottom, 0), c.At(right, bottom, 0), c.At(right, bottom, d), c.At(left, bottom, d)});
    DrawPolygon(p, floorFace, wallBrush(floor, false), ToQPen(*floor.Pen()));
    if (floor.Size() > 0) {
        const double s = floor.Size();
        DrawPolygon(p, QPolygonF({QPointF(left, bottom), QPointF(right, bottom), QPointF(right, bottom + s), QPointF(left, bottom + s)}),
                    wallBrush(floor, true), ToQPen(*floor.Pen()));
    }
}

// Draws lines at the label values across the back and, with depth, on along the floor or the left
// wall to the front edge. Minor lines go first so that the main ones cover them. An axis without
// labels has no grid.
void DrawGrid(TChartPaint& c, const TAxisScale& scale)
{
    const TChartAxis& axis = *scale.Axis;
    if (!axis.Visible() || !scale.Used || scale.Labels.isEmpty())
        return;
    const QRect& r = c.L.ChartRect;
    const double d = c.L.Depth;
    QPainter& p = c.P;
    const auto lines = [&](const TChartPen& pen, const QList<double>& values) {
        if (!pen.Draws())
            return;
        p.setPen(ToQPen(pen));
        for (const double v : values) {
            const double at = scale.ToPixel(v);
            if (scale.Horizontal()) {
                // Minor lines counted on from the last label can fall beyond the plot.
                if (at < r.left() || at > r.right() + 1)
                    continue;
                p.drawLine(c.At(at, r.top(), d), c.At(at, r.bottom() + 1, d));
                if (d > 0)
                    p.drawLine(c.At(at, r.bottom() + 1, 0), c.At(at, r.bottom() + 1, d));
            } else {
                if (at < r.top() || at > r.bottom() + 1)
                    continue;
                p.drawLine(c.At(r.left(), at, d), c.At(r.right() + 1, at, d));
                if (d > 0)
                    p.drawLine(c.At(r.left(), at, 0), c.At(r.left(), at, d));
            }
        }
    };
    QList<double> values;
    for (int i = 0; i < scale.Labels.size(); ++i) {
        double v = scale.Labels[i].Value;
        // Centred lines lie halfway to the next label: 10 and 20 give 15. The last label has no
        // next one and keeps its own value.
        if (axis.GridCentered() && i + 1 < scale.Labels.size())
            v = (v + scale.Labels[i + 1].Value) / 2;
        values.append(v);
    }
    if (axis.MinorGrid()->Draws() && scale.Increment > 0 && axis.MinorTickCount() > 0) {
        QList<double> minor;
        // An increment of 10 with 4 minor ticks gives a step of 2, so lines stand at +2, +4, +6
        // and +8 and none falls on the next label.
        const double step = scale.Increment / (axis.MinorTickCount() + 1);
        for (const TAxisLabel& label : scale.Labels)
            for (int k = 1; k <= axis.MinorTickCount(); ++k)
                minor.append(label.Value + k * step);
        lines(*axis.MinorGrid(), minor);
    }
    lines(*axis.Grid(), values);
}

// A label drawn beside an axis: its text and the box it takes.
struct TPlacedLabel {
    // Points into the scale's Labels, so it is good only until MakeLabels runs again for that
    // scale.
    const TAxisLabel* Label = nullptr;
    double At = 0;  // the tick's pixel along the axis
    // Null for a label without text or left out for overlap; DrawAxis still draws its tick.
    QRectF Box;
};

// The labels an axis draws where its scale now lies, in order, each centred on its
// tick; text labels that would overlap the one before are left out.
QList<TPlacedLabel> PlaceLabels(const TAxisScale& scale)
{
    // LabelOverhang measures and DrawAxis draws from this same list, so both agree on which labels
    // show and where.
    const TChartAxis& axis = *scale.Axis;
    const bool horizontal = scale.Horizontal();
    const int out = axis.OtherSide() ? -1 : 1;
    // A vertical axis starts at the bottom, with the larger y. Sorting the two ends lets one test
    // serve both directions.
    const double a = std::min(scale.StartPixel, scale.EndPixel), b = std::max(scale.StartPixel, scale.EndPixel);
    const double gap = axis.TickLength() + 3;
    const QFont font = axis.LabelsFont()->ToQFont();
    QList<TPlacedLabel> placed;
    double lastFrom = 0, lastTo = 0;
    bool drawnOne = false;
    for (const TAxisLabel& label : scale.Labels) {
        const double at = scale.ToPixel(label.Value);
        // Half a pixel of slack keeps labels at the very ends from being lost to rounding.
        if (at < a - 0.5 || at > b + 0.5)
            continue;
        if (label.Text.isEmpty()) {
            placed.append({&label, at, QRectF()});
            continue;
        }
        const QSizeF size = TurnedTextSize(label.Text, font, axis.LabelsAngle());
        const double along = horizontal ? size.width() : size.height();
        // Leaves one pixel of air on each side. Labels 20 long at 100 and 115 take 89 to 111 and
        // 104 to 126, so the second loses its text.
        const double from = at - along / 2 - 1, to = at + along / 2 + 1;
        if (drawnOne && from < lastTo && to > lastFrom) {
            placed.append({&label, at, QRectF()});
            continue;
        }
        // Only labels whose text is placed move these bounds; a skipped one does not, so text
        // resumes as soon as there is room.
        drawnOne = true;
        lastFrom = from;
        lastTo = to;
        // Below or above a horizontal axis, left or right of a vertical one.
        QRectF box;
        if (horizontal)
            box = QRectF(at - size.width() / 2, out > 0 ? scale.Position + gap : scale.Position - gap - size.height(), size.width(),
                         size.height());
        else
            box = QRectF(out > 0 ? scale.Position - gap - size.width() : scale.Position + gap, at - size.height() / 2, size.width(),
                         size.height());
        placed.append({&label, at, box});
    }
    return placed;
}

// How far the drawn labels of an axis reach past the bounds, or into the legend
// beside the plot (drawn over them), on each side.
QMargins LabelOverhang(const TAxisScale& scale, const QRect& bounds, const QRect& legend, TLegendAlignment side)
{
    QMargins over;
    const QRectF keepOut(legend);
    for (const TPlacedLabel& l : PlaceLabels(scale)) {
        if (l.Box.isNull())
            continue;
        // Positive means the label sticks out on that side, negative that it lies inside. With
        // bounds from 0 and a label starting at -7.2, left is 7.2 and the margin becomes 8.
        double left = bounds.left() - l.Box.left(), top = bounds.top() - l.Box.top();
        double right = l.Box.right() - (bounds.right() + 1), bottom = l.Box.bottom() - (bounds.bottom() + 1);
        if (!keepOut.isEmpty() && l.Box.intersects(keepOut)) {
            switch (side) {
            case laRight: right = std::max(right, l.Box.right() - keepOut.left()); break;
            case laLeft: left = std::max(left, keepOut.right() - l.Box.left()); break;
            case laTop: top = std::max(top, keepOut.bottom() - l.Box.top()); break;
            case laBottom: bottom = std::max(bottom, l.Box.bottom() - keepOut.top()); break;
            }
        }
        // The margins start at 0, so negative values drop out and the label reaching farthest
        // decides each side.
        over.setLeft(std::max(over.left(), int(std::ceil(left))));
        over.setTop(std::max(over.top(), int(std::ceil(top))));
        over.setRight(std::max(over.right(), int(std::ceil(right))));
        over.setBottom(std::max(over.bottom(), int(std::ceil(bottom))));
    }
    return over;
}

// Draws the line, ticks, labels and minor ticks, then the title beyond the farthest label, and
// records the band they take. PlaceScales must have set the pixels and labels for the final plot.
// An axis that is not drawn leaves its AxisRects entry as it was.
void DrawAxis(TChartPaint& c, int kind)
{
    TAxisScale& scale = c.L.Scales[kind];
    const TChartAxis& axis = *scale.Axis;
    if (!scale.Used || !axis.Visible() || !c.Chart.AxisVisible())
        return;
    QPainter& p = c.P;
    const bool horizontal = scale.Horizontal();
    const bool other = axis.OtherSide();
    const double pos = scale.Position;
    const double a = std::min(scale.StartPixel, scale.EndPixel), b = std::max(scale.StartPixel, scale.EndPixel);
    const int out = other ? -1 : 1;  // the direction away from the plot: down or left (+1), up or right (-1)
    // Turns a distance along and across the axis into a point, so the code below serves both
    // directions. Positive `across` goes down or left: for a vertical axis at x 50, across 8 gives
    // x 42.
    const auto point = [&](double along, double across) {
        return horizontal ? QPointF(along, pos + across) : QPointF(pos - across, along);
    };
    if (axis.Axis()->Draws()) {
        p.setPen(ToQPen(*axis.Axis()));
        p.drawLine(point(a, 0), point(b, 0));
    }
    const QFont font = axis.LabelsFont()->ToQFont();
    const QColor textColor = ChartColor(axis.LabelsFont()->Color());
    QRectF band(point(a, 0), point(b, out * (axis.TickLength() + 3)));
    int farthest = axis.TickLength() + 3;
    for (const TPlacedLabel& placed : PlaceLabels(scale)) {
        const double at = placed.At;
        if (axis.Ticks()->Draws() && axis.TickLength() > 0) {
            p.setPen(ToQPen(*axis.Ticks()));
            p.drawLine(point(at, 0), point(at, out * axis.TickLength()));
        }
        // Inner ticks take -out and so point into the plot.
        if (axis.TicksInner()->Draws() && axis.TickInnerLength() > 0) {
            p.setPen(ToQPen(*axis.TicksInner()));
            p.drawLine(point(at, 0), point(at, -out * axis.TickInnerLength()));
        }
        if (placed.Box.isNull())
            continue;
        const double gap = axis.TickLength() + 3;
        // The anchor names the edge of the text that faces the axis: its top below a bottom axis,
        // its right edge beside a left one.
        Qt::Alignment anchor = horizontal ? (other ? Qt::AlignBottom : Qt::AlignTop) | Qt::AlignHCenter
                                          : (other ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter;
        DrawTurnedText(p, point(at, out * gap), placed.Label->Text, font, textColor, axis.LabelsAngle(), anchor);
        farthest = std::max(farthest, int(gap + (horizontal ? placed.Box.height() : placed.Box.width())));
    }
    if (axis.MinorTicks()->Draws() && axis.MinorTickLength() > 0 && scale.Increment > 0 && axis.MinorTickCount() > 0
        && !scale.Labels.isEmpty()) {
        p.setPen(ToQPen(*axis.MinorTicks()));
        const double step = scale.Increment / (axis.MinorTickCount() + 1);
        // Starts one increment before the first label, so the stretch ahead of it gets minor ticks
        // too: with labels from 10 and an increment of 10, i = -1 counts from 0. Ticks that fall
        // off the axis are skipped.
        for (int i = -1; i < scale.Labels.size(); ++i) {
            const double base = i < 0 ? scale.Labels.first().Value - scale.Increment : scale.Labels[i].Value;
            for (int k = 1; k <= axis.MinorTickCount(); ++k) {
                const double at = scale.ToPixel(base + k * step);
                if (at >= a && at <= b)
                    p.drawLine(point(at, 0), point(at, out * axis.MinorTickLength()));
            }
        }
    }
    const QString caption = axis.Title()->Caption();
    if (!caption.isEmpty()) {
        const QFont titleFont = axis.Title()->Font()->ToQFont();
        Qt::Alignment anchor = horizontal ? (other ? Qt::AlignBottom : Qt::AlignTop) | Qt::AlignHCenter
                                          : (other ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter;
        const QSizeF size = TurnedTextSize(caption, titleFont, axis.Title()->Angle());
        // The title stands 4 pixels past the farthest label; AxisRoom adds the same 4 when it
        // measures a title.
        DrawTurnedText(p, point((a + b) / 2, out * (farthest + 4)), caption, titleFont,
                       ChartColor(axis.Title()->Font()->Color()), axis.Title()->Angle(), anchor);
        farthest += 4 + int(horizontal ? size.height() : size.width());
    }
    // Reaches from 3 pixels inside the plot to the farthest text. Depending on side and direction
    // the two corners may come in reverse order, which normalized() puts right.
    band = QRectF(point(a, -out * 3), point(b, out * farthest)).normalized();
    c.L.AxisRects[kind] = band.toAlignedRect();
}

// ---- places ----------------------------------------------------------------

void VisibleRange(const TDBChart& chart, TSeriesPlace& place)
{
    // Pages count from 1 and Last is one past the end: with 10 points a page and 25 in all, page 3
    // gets 20 to 25. A layer too short for the page gets an empty range. Layers without axes are
    // not paged.
    const int count = place.Series->Count();
    const int per = chart.MaxPointsPerPage();
    if (per <= 0 || !place.Series->UsesAxes()) {
        place.First = 0;
        place.Last = count;
        return;
    }
    place.First = std::min(count, (chart.Page() - 1) * per);
    place.Last = std::min(count, place.First + per);
}

// Where bars and stacked areas start and end, and which bars stand side by side.
void StackPlaces(QList<TSeriesPlace>& places)
{
    // Fills Base and Top for all points of a layer, not just those of the page, so they are
    // indexed by point number. Layers stack in the chart's order, point by point by index; their X
    // values are not compared.
    QList<TSeriesPlace*> sideBars;
    QVector<double> positive, negative, totals;
    // Layers may differ in length. Growing keeps the levels already reached and starts the new
    // ones at 0.
    const auto grow = [](QVector<double>& v, int n) {
        if (v.size() < n)
            v.resize(n, 0.0);
    };
    // Totals for 100% stacks.
    for (TSeriesPlace& place : places) {
        const TChartSeries& s = *place.Series;
        const auto* bar = qobject_cast<const TCustomBarSeries*>(&s);
        const auto* area = qobject_cast<const TCustomSeries*>(&s);
        const bool hundred = (bar && bar->MultiBar() == mbStacked100) || (area && area->DrawsArea() && area->MultiArea() == maStacked100);
        if (!hundred)
            continue;
        grow(totals, s.Count());
        for (int i = 0; i < s.Count(); ++i)
            if (!s.IsNull(i))
                totals[i] += std::abs(PointValue(s, i));
    }
    // A second pass, because a share of 100 needs the finished total over all the layers.
    for (TSeriesPlace& place : places) {
        const TChartSeries& s = *place.Series;
        const int n = s.Count();
        if (const auto* bar = qobject_cast<const TCustomBarSeries*>(&s)) {
            place.Base.resize(n);
            place.Top.resize(n);
            const double origin = bar->UseYOrigin() ? bar->YOrigin() : 0;
            const bool stacked = bar->MultiBar() == mbStacked || bar->MultiBar() == mbStacked100;
            grow(positive, n);
            grow(negative, n);
            for (int i = 0; i < n; ++i) {
                // A null point counts as 0, so it leaves the level for the next layer unchanged.
                double v = s.IsNull(i) ? 0 : PointValue(s, i);
                // Values of 30 and 90 at one point have a total of 120 and become 25 and 75.
                if (bar->MultiBar() == mbStacked100)
                    v = totals.value(i) == 0 ? 0 : v * 100 / totals[i];
                if (stacked) {
                    // Each sign stacks away from zero on its own: 5, -3 and 4 give 0 to 5, 0 to -3
                    // and 5 to 9. The reference carries the new level on to the next layer.
                    double& level = v >= 0 ? positive[i] : negative[i];
                    place.Base[i] = level;
                    level += v;
                    place.Top[i] = level;
                } else {
                    place.Base[i] = origin;
                    place.Top[i] = v;
                }
            }
            if (bar->MultiBar() == mbSide)
                sideBars.append(&place);
        } else if (const auto* area = qobject_cast<const TCustomSeries*>(&s); area && area->DrawsArea()) {
            place.Base.resize(n);
            place.Top.resize(n);
            const bool stacked = area->MultiArea() != maNone;
            grow(positive, n);
            for (int i = 0; i < n; ++i) {
                double v = s.IsNull(i) ? 0 : s.YValues()->Value(i);
                if (area->MultiArea() == maStacked100)
                    v = totals.value(i) == 0 ? 0 : v * 100 / totals[i];
                // NaN marks an area that stands on no other layer; a number here would enter the
                // axis range.
                place.Base[i] = stacked ? positive[i] : std::numeric_limits<double>::quiet_NaN();
                place.Top[i] = stacked ? positive[i] + v : v;
                if (stacked)
                    positive[i] += v;
            }
        }
    }
    // Done last, once the number of such layers is known: three of them get indexes 0 to 2 and a
    // count of 3. The pointers lead into `places`, which must not grow in between.
    for (int i = 0; i < sideBars.size(); ++i) {
        sideBars[i]->SideIndex = i;
        sideBars[i]->SideCount = int(sideBars.size());
    }
}

// Depth slotCount: each layer has its own, but bars side by side or stacked, and
// stacked areas, share one.
void PlaceDepth(QList<TSeriesPlace>& places, double depth)
{
    QList<int> slotOf;
    int slotCount = 0;
    // -1 until the first layer of the kind claims a slot; later ones join it there, even with
    // other layers in between.
    int sharedBars = -1, sharedAreas = -1;
    for (const TSeriesPlace& place : places) {
        const auto* bar = qobject_cast<const TCustomBarSeries*>(place.Series);
        const auto* area = qobject_cast<const TCustomSeries*>(place.Series);
        if (bar && bar->MultiBar() != mbNone) {
            if (sharedBars < 0)
                sharedBars = slotCount++;
            slotOf.append(sharedBars);
        } else if (area && area->DrawsArea() && area->MultiArea() != maNone) {
            if (sharedAreas < 0)
                sharedAreas = slotCount++;
            slotOf.append(sharedAreas);
        } else {
            slotOf.append(slotCount++);
        }
    }
    // Depth 30 with two stacked bar layers and a line makes two slots of 15: bars from 0 to 15,
    // the line from 15 to 30. Without depth all slots lie at 0.
    const double each = slotCount > 0 ? depth / slotCount : 0;
    for (int i = 0; i < places.size(); ++i) {
        places[i].Z0 = slotOf[i] * each;
        places[i].Z1 = (slotOf[i] + 1) * each;
    }
}

// Lays the axes' scales along the plot and makes their labels for the lengths.
void PlaceScales(TChartPaint& c, const QRect& plot)
{
    for (int k = 0; k < 4; ++k) {
        TAxisScale& scale = c.L.Scales[k];
        const TChartAxis& axis = *scale.Axis;
        const double length = scale.Horizontal() ? plot.width() : plot.height();
        // Both positions are percentages of the plot's length: 25 and 75 on 200 pixels use 50 to
        // 150.
        const double from = length * axis.StartPosition() / 100, to = length * axis.EndPosition() / 100;
        if (scale.Horizontal()) {
            scale.StartPixel = plot.left() + from;
            scale.EndPixel = plot.left() + to;
            // PositionPercent moves the axis line from its own side into the plot: 0 leaves it on
            // the edge, 50 puts it in the middle.
            const double shift = plot.height() * axis.PositionPercent() / 100;
            scale.Position = axis.OtherSide() ? plot.top() + shift : plot.bottom() + 1 - shift;
        } else {
            // Pixels count downward, so the start of a vertical axis has the larger y and values
            // grow upward.
            scale.StartPixel = plot.bottom() + 1 - from;
            scale.EndPixel = plot.bottom() + 1 - to;
            const double shift = plot.width() * axis.PositionPercent() / 100;
            scale.Position = axis.OtherSide() ? plot.right() + 1 - shift : plot.left() + shift;
        }
        if (scale.Used)
            MakeLabels(scale, c, std::abs(to - from));
    }
}

// Does the whole drawing for DrawChart and RenderChart. The order of steps matters: stacking
// before ranges, ranges before labels, labels before the room for axes, and the final plot and
// depth before anything inside the plot is painted. The painter's state is saved here and restored
// at the end.
TChartLayout DrawChartShapes(const TDBChart& chart, QPainter& painter, const QRect& rect, bool keepShapes)
{
    TChartLayout layout;
    layout.Bounds = rect;
    TChartPaint c{chart, painter, layout, {}, {}, {}};
    c.KeepShapes = keepShapes;
    painter.save();
    painter.setClipRect(rect, Qt::IntersectClip);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, true);

    // The panel.
    if (chart.Gradient()->Visible())
        FillGradient(painter, rect, *chart.Gradient());
    else
        painter.fillRect(rect, ChartColor(chart.Color()));
    // Shrinks past the border and both bevels. The margins are taken from it, and later it is the
    // edge that labels may not cross.
    QRect inner = rect;
    if (chart.BorderStyle() == bsSingle) {
        painter.setPen(Qt::black);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(inner.adjusted(0, 0, -1, -1));
        inner.adjust(1, 1, -1, -1);
    }
    DrawBevel(painter, inner, chart.BevelOuter(), chart.BevelWidth());
    inner.adjust(chart.BorderWidth(), chart.BorderWidth(), -chart.BorderWidth(), -chart.BorderWidth());
    DrawBevel(painter, inner, chart.BevelInner(), chart.BevelWidth());
    if (!chart.BackImageInside())
        DrawPicture(painter, inner, chart.BackPicture(), chart.BackImageMode());

    // Margins are percentages: an inner width of 400 with MarginLeft 3 gives 12 pixels.
    QRect r = inner.adjusted(inner.width() * chart.MarginLeft() / 100, inner.height() * chart.MarginTop() / 100,
                             -inner.width() * chart.MarginRight() / 100, -inner.height() * chart.MarginBottom() / 100);
    // Each of these calls cuts its part off r, so the title and foot get the full width and the
    // legend stands between them.
    layout.TitleRect = PlaceTitle(painter, r, *chart.Title(), true);
    layout.FootRect = PlaceTitle(painter, r, *chart.Foot(), false);
    const TLegendPlan legend = PlanLegend(chart, r);

    // The layers shown and the axes they use.
    QList<TSeriesPlace> pies;
    for (TChartSeries* s : chart.SeriesList()) {
        if (!s->Active())
            continue;
        TSeriesPlace place;
        place.Series = s;
        VisibleRange(chart, place);
        (s->UsesAxes() ? c.Places : pies).append(place);
    }
    // AddSeriesRange below reads Base and Top, so this cannot come later.
    StackPlaces(c.Places);
    for (int k = 0; k < 4; ++k)
        layout.Scales[k].Axis = chart.Axis(TChartAxis::TKind(k));
    for (TSeriesPlace& place : c.Places) {
        const TChartSeries& s = *place.Series;
        // A layer set to both axes is tied to the bottom and left scales, although OnAxis lets it
        // widen the opposite ones too.
        place.H = &layout.Scales[s.HorizAxis() == aTopAxis ? TChartAxis::akTop : TChartAxis::akBottom];
        place.V = &layout.Scales[s.VertAxis() == aRightAxis ? TChartAxis::akRight : TChartAxis::akLeft];
    }
    for (int k = 0; k < 4; ++k) {
        TAxisScale& scale = layout.Scales[k];
        TRange range;
        for (const TSeriesPlace& place : c.Places)
            if (OnAxis(*place.Series, TChartAxis::TKind(k))) {
                scale.Used = true;
                AddSeriesRange(place, scale.Horizontal(), range);
            }
        if (scale.Used) {
            // Last page not scaled: the axis keeps the room of a full page.
            if (!chart.ScaleLastPage() && chart.MaxPointsPerPage() > 0 && chart.Page() == chart.NumPages() && chart.NumPages() > 1
                && !range.Empty()) {
                // The first layer that numbers its points along this axis decides. With 10 points
                // a page, a step of 1 and a last page starting at 20, the axis runs on to 29 even
                // if the points end at 24.
                for (const TSeriesPlace& place : c.Places)
                    if (OnAxis(*place.Series, TChartAxis::TKind(k)) && scale.Horizontal() != RowsAreVertical(*place.Series)) {
                        const TChartSeries& s = *place.Series;
                        // The step is measured over all points, as the last page may hold a single
                        // one.
                        TSeriesPlace whole = place;
                        whole.First = 0;
                        whole.Last = s.Count();
                        const double step = PointSpacing(whole, scale.Horizontal() ? s.XValues() : s.YValues());
                        range.Add(range.Min + step * (chart.MaxPointsPerPage() - 1));
                        break;
                    }
            }
            SetRange(scale, chart, range);
        }
    }

    // The plot: the room the axes take, the depth, the 3D zoom.
    const bool view3D = chart.View3D();
    // A percentage of the shorter side: 15 on a plot area of 400 by 200 gives a depth of 30.
    int depth = view3D ? std::max(0, std::min(r.width(), r.height()) * chart.Chart3DPercent() / 100) : 0;
    const TView3DOptions& v3 = *chart.View3DOptions();
    if (v3.Orthogonal()) {
        c.View = {1, 1};
    } else {
        // The angles count back from a full turn: a rotation of 330 leaves 30 degrees, whose sine
        // 0.5 doubled gives 1, the slant of the orthogonal view; 360 gives 0.
        const double rot = qDegreesToRadians(double(360 - v3.Rotation()));
        const double elev = qDegreesToRadians(double(360 - v3.Elevation()));
        c.View = {std::clamp(std::sin(rot) * 2, -2.0, 2.0), std::clamp(std::sin(elev) * 2, -2.0, 2.0)};
    }
    if (!c.Places.isEmpty()) {
        const bool axesShown = chart.AxisVisible();
        QRect plot = r;
        // The pixels the depth takes to the right of the plot and above it, rounded up so that the
        // back wall stays inside r.
        const int dx = int(std::ceil(std::abs(depth * c.View.Dx))), dy = int(std::ceil(std::abs(depth * c.View.Dy)));
        plot.adjust(0, dy, -dx, 0);
        // Labels first at the estimated lengths, then the room, then again.
        for (int pass = 0; pass < 2; ++pass) {
            // Room is counted afresh and the plot is rebuilt from r in both passes, so the second
            // replaces the first instead of adding to it.
            std::array<int, 4> room{0, 0, 0, 0};
            for (int k = 0; k < 4; ++k) {
                TAxisScale& scale = layout.Scales[k];
                if (!scale.Used)
                    continue;
                MakeLabels(scale, c, scale.Horizontal() ? plot.width() : plot.height());
                room[k] = axesShown ? AxisRoom(scale) : 0;
            }
            plot = r.adjusted(room[TChartAxis::akLeft], room[TChartAxis::akTop] + dy, -room[TChartAxis::akRight] - dx,
                              -room[TChartAxis::akBottom]);
        }
        // A label centred on the first or last tick may reach past the panel's edge or
        // under the legend: the plot moves in by that much, so every label shows
        // whole. Labels that reach only into the margins or the gap beside the legend
        // stay as they were.
        // Fewer labels may fit the shorter axis; a few rounds settle it.
        if (axesShown) {
            const TChartLegend& shown = *chart.Legend();
            // The shadow belongs to the area labels must avoid. The rectangle is null when the
            // legend takes no room from the plot, and then only the panel's edge counts.
            const QRect keepOut = legend.Lines.isEmpty() || !shown.ResizeChart()
                                      ? QRect()
                                      : legend.Box.adjusted(0, 0, shown.ShadowSize(), shown.ShadowSize());
            for (int round = 0; round < 3; ++round) {
                // Overhang can only be measured once the scales lie on the current plot.
                PlaceScales(c, plot);
                QMargins over;
                for (const TAxisScale& scale : layout.Scales)
                    if (scale.Used && scale.Axis->Visible()) {
                        const QMargins m = LabelOverhang(scale, inner, keepOut, shown.Alignment());
                        over = QMargins(std::max(over.left(), m.left()), std::max(over.top(), m.top()),
                                        std::max(over.right(), m.right()), std::max(over.bottom(), m.bottom()));
                    }
                if (over.isNull())
                    break;
                plot = plot.marginsRemoved(over);
            }
        }
        // Zooms about the middle of the plot: 200 by 100 at Zoom 150 becomes 300 by 150 around the
        // same centre, then the offsets shift it. The depth grows by the same factor to keep the
        // proportions.
        if (view3D && (v3.Zoom() != 100 || v3.HorizOffset() || v3.VertOffset())) {
            const QPointF centre = QRectF(plot).center();
            const double z = std::max(1, v3.Zoom()) / 100.0;
            QRectF zoomed(centre.x() - plot.width() * z / 2, centre.y() - plot.height() * z / 2, plot.width() * z,
                          plot.height() * z);
            zoomed.translate(v3.HorizOffset(), v3.VertOffset());
            plot = zoomed.toRect();
            depth = int(depth * z);
        }
        // In a tiny chart the axes may use up all the room. The plot then goes back to the whole
        // of r, at least 2 by 2 pixels, so that the scales have some length.
        if (plot.width() < 2 || plot.height() < 2)
            plot = QRect(r.topLeft(), QSize(std::max(2, r.width()), std::max(2, r.height())));
        layout.ChartRect = plot;
        layout.Depth = depth;
        // Needed again even after the rounds above: the last margins or the zoom may have changed
        // the plot since, and with hidden axes no round was run.
        PlaceScales(c, plot);
        PlaceDepth(c.Places, depth);

        DrawWalls(c);
        for (int k = 0; k < 4; ++k)
            DrawGrid(c, layout.Scales[k]);
        painter.save();
        // The clip takes in the strips above and to the right that the depth uses, and one pixel
        // more all round except at the left.
        if (chart.ClipPoints())
            painter.setClipRect(QRectF(plot).adjusted(0, -depth * std::abs(c.View.Dy) - 1, depth * std::abs(c.View.Dx) + 1, 1).toRect(),
                                Qt::IntersectClip);
        // Back to front: the last depth slot first.
        QList<const TSeriesPlace*> order;
        for (const TSeriesPlace& place : c.Places)
            order.append(&place);
        // A stable sort keeps layers that share a slot in the chart's order, one painted over the
        // other as listed.
        std::stable_sort(order.begin(), order.end(), [](const TSeriesPlace* a, const TSeriesPlace* b) { return a->Z0 > b->Z0; });
        for (const TSeriesPlace* place : order)
            PaintSeries(c, *place);
        // Lifts the plot's clip before the axes, whose labels lie outside it.
        painter.restore();
        for (int k = 0; k < 4; ++k)
            DrawAxis(c, k);
    } else {
        layout.ChartRect = r;
        layout.Depth = depth;
    }
    // Pies share the plot with the layers on axes and are painted over them; on their own they get
    // all of r.
    for (const TSeriesPlace& pie : pies)
        PaintPie(c, pie, c.Places.isEmpty() ? r : layout.ChartRect);
    // Marks wait until every layer is painted, so none covers them; the legend then goes over the
    // marks.
    PaintMarks(c, rect);
    DrawLegend(c, legend);
    painter.restore();
    return layout;
}

} // namespace

// Draws with the caller's painter, inside rect, and always collects the shapes of the points for
// the returned layout.
TChartLayout DrawChart(const TDBChart& chart, QPainter& painter, const QRect& rect)
{
    return DrawChartShapes(chart, painter, rect, true);
}

// Draws onto a new image of the given size. Shapes are collected only if the caller passes a
// layout, which saves building a path per point when just the picture is wanted.
QImage RenderChart(const TDBChart& chart, const QSize& size, TChartLayout* layout)
{
    QImage image(size, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so it is filled before anything is drawn.
    image.fill(Qt::white);
    QPainter painter(&image);
    TChartLayout drawn = DrawChartShapes(chart, painter, QRect(QPoint(0, 0), size), layout != nullptr);
    // Ends painting on the image before it is handed to the caller.
    painter.end();
    if (layout)
        *layout = std::move(drawn);
    return image;
}
