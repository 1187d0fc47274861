/*
 * Turns the kit's colours, pens and brushes into Qt's and measures and draws text, keeping no
 * state between calls. Measuring and drawing come in pairs, TextBlockSize with DrawTextLines and
 * TurnedTextSize with DrawTurnedText. Each pair must go on using the same font metrics, or text no
 * longer fits the space reserved for it.
 */
#include "platform/chart/ChartDrawing.h"

#include <QFontMetrics>
#include <QtMath>

QColor ChartColor(TColor color)
{
    return QColor::fromRgb(QRgb(0xFF000000u | ColorToRgb(color)));
}

QColor DarkerSide(const QColor& color, int step)
{
    // Step 1 gives darker(125), which divides the brightness by 1.25, so 200 becomes 160; step 2
    // divides by 1.5, and step 0 changes nothing.
    return color.darker(100 + 25 * step);
}

QPen ToQPen(const TChartPen& pen, QColor color)
{
    // This must come first: a QPen of width 0 would still draw a one-pixel line.
    if (!pen.Draws())
        return QPen(Qt::NoPen);
    QPen q(color.isValid() ? color : ChartColor(pen.Color()));
    q.setWidth(pen.Width());
    // Flat caps keep dashes at their own length; Qt's default square caps would lengthen each by
    // half the pen width at both ends.
    q.setCapStyle(Qt::FlatCap);
    q.setJoinStyle(Qt::MiterJoin);
    // Small dots override both style and width. Dash lengths count in pen widths, so width 1 makes
    // the pattern one pixel on, one off.
    if (pen.SmallDots()) {
        q.setWidth(1);
        q.setDashPattern({1, 1});
        return q;
    }
    // Like the platform's pens, a styled line is only dashed while it is thin.
    if (pen.Width() <= 1) {
        switch (pen.Style()) {
        case psDash: q.setStyle(Qt::DashLine); break;
        case psDot: q.setStyle(Qt::DotLine); break;
        case psDashDot: q.setStyle(Qt::DashDotLine); break;
        case psDashDotDot: q.setStyle(Qt::DashDotDotLine); break;
        // psSolid and psInsideFrame stay solid. psClear does not get here: it either fails Draws()
        // or has returned with its small dots.
        default: break;
        }
    }
    return q;
}

QBrush ToQBrush(TBrushStyle style, const QColor& color)
{
    switch (style) {
    case bsSolid: return QBrush(color);
    case bsClear: return QBrush(Qt::NoBrush);
    case bsHorizontal: return QBrush(color, Qt::HorPattern);
    case bsVertical: return QBrush(color, Qt::VerPattern);
    case bsFDiagonal: return QBrush(color, Qt::BDiagPattern);
    case bsBDiagonal: return QBrush(color, Qt::FDiagPattern);
    case bsCross: return QBrush(color, Qt::CrossPattern);
    case bsDiagCross: return QBrush(color, Qt::DiagCrossPattern);
    }
    // Reached only by a value outside the enumeration, which fills solid.
    return QBrush(color);
}

QSize TextBlockSize(const QStringList& lines, const QFont& font)
{
    const QFontMetrics fm(font);
    int width = 0;
    for (const QString& line : lines)
        width = std::max(width, fm.horizontalAdvance(line));
    // An empty list gives a size of 0 by 0; an empty line still takes a full line's height.
    return QSize(width, int(lines.size()) * fm.height());
}

void DrawTextLines(QPainter& painter, const QRect& box, const QStringList& lines, const QFont& font,
                   const QColor& color, Qt::Alignment alignment)
{
    const QFontMetrics fm(font);
    painter.setFont(font);
    painter.setPen(color);
    int y = box.top();
    for (const QString& line : lines) {
        // Each line gets its own strip of the box's width. The box's height is not used, so lines
        // beyond its bottom are still drawn.
        painter.drawText(QRect(box.left(), y, box.width(), fm.height()), int(alignment | Qt::AlignVCenter), line);
        y += fm.height();
    }
}

QSizeF TurnedTextSize(const QString& text, const QFont& font, int angle)
{
    const QFontMetricsF fm(font);
    const double w = fm.horizontalAdvance(text);
    const double h = fm.height();
    const double a = qDegreesToRadians(double(angle));
    // The upright box around the turned text: 100 by 20 at 90 degrees becomes 20 by 100, at 30
    // degrees about 96.6 by 67.3. The absolute values keep it positive past 90 degrees.
    return QSizeF(std::abs(w * std::cos(a)) + std::abs(h * std::sin(a)),
                  std::abs(w * std::sin(a)) + std::abs(h * std::cos(a)));
}

void DrawTurnedText(QPainter& painter, const QPointF& anchor, const QString& text, const QFont& font,
                    const QColor& color, int angle, Qt::Alignment anchorAt)
{
    const QSizeF size = TurnedTextSize(text, font, angle);
    // The text is drawn about its centre, so the anchor is moved inwards by half the turned size.
    // With neither side given in a direction, the anchor is the centre there.
    QPointF centre = anchor;
    if (anchorAt & Qt::AlignLeft)
        centre.rx() += size.width() / 2;
    else if (anchorAt & Qt::AlignRight)
        centre.rx() -= size.width() / 2;
    if (anchorAt & Qt::AlignTop)
        centre.ry() += size.height() / 2;
    else if (anchorAt & Qt::AlignBottom)
        centre.ry() -= size.height() / 2;
    const QFontMetricsF fm(font);
    const double w = fm.horizontalAdvance(text);
    painter.save();
    painter.setFont(font);
    painter.setPen(color);
    painter.translate(centre);
    // QPainter turns clockwise for positive angles because y grows downwards, hence the minus
    // sign.
    painter.rotate(-angle);
    painter.drawText(QRectF(-w / 2 - 1, -fm.height() / 2, w + 2, fm.height()), Qt::AlignCenter, text);
    painter.restore();
}
