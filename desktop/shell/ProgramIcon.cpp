/*
 * Paints one vector picture with QPainter at six pixel sizes and gathers the results into a single
 * QIcon.
 */
#include "desktop/shell/ProgramIcon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

QPixmap DrawIcon(int size)
{
    QPixmap picture(size, size);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    // Coordinates below are on a 64-unit grid: at size 16 the scale is 0.25, so x = 12 lands on
    // pixel 3.
    p.scale(size / 64.0, size / 64.0);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x1f, 0x3a, 0x68));
    p.drawRoundedRect(QRectF(2, 2, 60, 60), 12, 12);
    // The drum: three stacked discs.
    const QColor drum(0xe8, 0xee, 0xf8);
    p.setBrush(drum);
    p.drawRect(QRectF(12, 22, 32, 28));
    p.drawEllipse(QRectF(12, 44, 32, 12));
    p.setPen(QPen(QColor(0x6b, 0x8f, 0xc4), 2));
    p.drawEllipse(QRectF(12, 16, 32, 12));
    // Angles count sixteenths of a degree; starting at 180 and spanning 180 counter-clockwise
    // draws just the lower half, a disc's front edge.
    p.drawArc(QRectF(12, 30, 32, 12), 180 * 16, 180 * 16);
    // The quill: a feather from the upper right across the drum.
    QPainterPath feather;
    feather.moveTo(58, 6);
    feather.cubicTo(46, 10, 36, 24, 32, 40);
    feather.cubicTo(42, 32, 52, 20, 58, 6);
    p.setPen(QPen(QColor(0xf2, 0xb1, 0x34), 1.5));
    p.setBrush(QColor(0xf8, 0xd0, 0x6a));
    p.drawPath(feather);
    p.drawLine(QPointF(32, 40), QPointF(29, 47));
    return picture;
}

} // namespace

QIcon ProgramIcon()
{
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128})
        icon.addPixmap(DrawIcon(size));
    return icon;
}
