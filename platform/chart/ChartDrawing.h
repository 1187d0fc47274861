#pragma once
// Small drawing helpers the renderer shares: the kit's colours, pens, brushes and
// fonts as QPainter's, text boxes, and the oblique projection of the 3D view.
#include "platform/chart/ChartBrush.h"
#include "platform/chart/ChartFont.h"
#include "platform/chart/ChartPen.h"

#include <QColor>
#include <QPainter>
#include <QPointF>

QColor ChartColor(TColor color);
// A darker shade for the sides of 3D shapes.
QColor DarkerSide(const QColor& color, int step = 1);
// The pen as drawn (NoPen when the pen does not draw); colour overrides the
// pen's own when it is valid.
QPen ToQPen(const TChartPen& pen, QColor color = QColor());
// The brush as drawn in the colour given (the kit's fills draw in a colour the
// owner chooses); pattern styles draw their lines in it over nothing.
QBrush ToQBrush(TBrushStyle style, const QColor& color);

// The oblique 3D view: a point of the front plane moved back by depth pixels goes
// up and to the right (Orthogonal) or where Rotation and Elevation turn it.
struct TObliqueView {
    double Dx = 0;  // screen pixels per pixel of depth
    double Dy = 0;
    QPointF At(double x, double y, double z) const { return QPointF(x + z * Dx, y - z * Dy); }
};

// Draws lines of text in a box: the box's fill and frame, then the lines aligned
// left, right or centred. Returns the size the text takes (without the box).
QSize TextBlockSize(const QStringList& lines, const QFont& font);
void DrawTextLines(QPainter& painter, const QRect& box, const QStringList& lines, const QFont& font,
                   const QColor& color, Qt::Alignment alignment);
// Text turned by angle degrees counter-clockwise about the anchor, placed so that
// the anchor is at the given side of the text's box (for axis labels and titles).
void DrawTurnedText(QPainter& painter, const QPointF& anchor, const QString& text, const QFont& font,
                    const QColor& color, int angle, Qt::Alignment anchorAt);
// The size of a text turned by angle degrees.
QSizeF TurnedTextSize(const QString& text, const QFont& font, int angle);
