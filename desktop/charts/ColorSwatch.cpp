/*
 * Draws a framed colour sample and repaints whenever its colour or brush style is set.
 */
#include "desktop/charts/ColorSwatch.h"
#include "platform/chart/ChartDrawing.h"

#include <QPainter>

TColorSwatch::TColorSwatch(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Shape1"));
    setMinimumSize(24, 18);
}

void TColorSwatch::SetColor(TColor color)
{
    FColor = color;
    update();
}

void TColorSwatch::SetStyle(ChartKit::TBrushStyle style)
{
    FStyle = style;
    update();
}

void TColorSwatch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // A one-pixel pen draws the right and bottom edges just outside the rectangle, so a 32 × 22
    // widget uses a 31 × 21 box.
    const QRect box = rect().adjusted(0, 0, -1, -1);
    painter.fillRect(box, Qt::white);
    painter.fillRect(box, ToQBrush(FStyle, ChartColor(FColor)));
    painter.setPen(QPen(palette().color(QPalette::Dark), 1));
    painter.drawRect(box);
}
