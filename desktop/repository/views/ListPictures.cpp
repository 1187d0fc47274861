/*
 * Paints the small pictures of the list frame with vector shapes instead of loading them.
 * ListPicture prepares a transparent square and hands its painter to one of the drawing helpers,
 * which scale their coordinates by the side length, so one set of shapes serves any size.
 */
#include "desktop/repository/views/ListPictures.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// The margin is a quarter of the side. At size 16 the upward triangle has its tip at (8, 4) and
// its base from (4, 12) to (12, 12).
void DrawArrow(QPainter& p, qreal s, bool up)
{
    const qreal m = s * 0.25;
    QPainterPath path;
    if (up) {
        path.moveTo(s / 2, m);
        path.lineTo(s - m, s - m);
        path.lineTo(m, s - m);
    } else {
        path.moveTo(m, m);
        path.lineTo(s - m, m);
        path.lineTo(s / 2, s - m);
    }
    path.closeSubpath();
    p.fillPath(path, QColor(96, 96, 96));
}

// Cells are an eighth of the side, two pixels at size 16. Odd rows start one cell further right,
// which gives a checkerboard. The painter is left without a pen.
void DrawPattern(QPainter& p, qreal s)
{
    const qreal step = s / 8;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 96, 160));
    for (int y = 0; y < 8; ++y)
        for (int x = (y % 2); x < 8; x += 2)
            p.drawRect(QRectF(x * step, y * step, step, step));
}

// Later shapes cover earlier ones: the casing comes first, then the inset screen, the neck and the
// base.
void DrawComputer(QPainter& p, qreal s)
{
    const QRectF screen(s * 0.12, s * 0.1, s * 0.76, s * 0.55);
    p.setPen(QPen(QColor(64, 64, 64), qMax(1.0, s / 16)));
    p.setBrush(QColor(200, 200, 200));
    p.drawRect(screen);
    p.setBrush(QColor(0, 128, 128));
    p.drawRect(screen.adjusted(s * 0.08, s * 0.08, -s * 0.08, -s * 0.08));
    p.setBrush(QColor(200, 200, 200));
    p.drawRect(QRectF(s * 0.4, s * 0.65, s * 0.2, s * 0.12));
    p.drawRect(QRectF(s * 0.18, s * 0.77, s * 0.64, s * 0.12));
}

// The cross keeps to the lower right, so the computer under it stays recognisable. Its line is 2
// wide at size 16 and 4 at size 32.
void DrawCross(QPainter& p, qreal s)
{
    p.setPen(QPen(QColor(220, 0, 0), qMax(2.0, s / 8), Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(s * 0.45, s * 0.45), QPointF(s * 0.92, s * 0.92));
    p.drawLine(QPointF(s * 0.92, s * 0.45), QPointF(s * 0.45, s * 0.92));
}

void DrawFolder(QPainter& p, qreal s)
{
    p.setPen(QPen(QColor(150, 110, 0), qMax(1.0, s / 16)));
    p.setBrush(QColor(240, 200, 80));
    QPainterPath path;
    path.moveTo(s * 0.06, s * 0.22);
    path.lineTo(s * 0.4, s * 0.22);
    path.lineTo(s * 0.48, s * 0.32);
    path.lineTo(s * 0.94, s * 0.32);
    path.lineTo(s * 0.94, s * 0.84);
    path.lineTo(s * 0.06, s * 0.84);
    path.closeSubpath();
    p.drawPath(path);
    // The lighter front panel is painted over the body, leaving the tab and a strip above it
    // visible.
    p.setBrush(QColor(252, 220, 120));
    p.drawRect(QRectF(s * 0.06, s * 0.4, s * 0.88, s * 0.44));
}

}  // namespace

QPixmap ListPicture(TListPicture picture, int size)
{
    QPixmap pixmap(size, size);
    // A new pixmap has undefined contents, so it is cleared before anything is drawn.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    switch (picture) {
    case lpAscending:
    case lpDescending:
        DrawArrow(p, s, picture == lpAscending);
        break;
    case lpPattern:
    case lpUnknown:
        DrawPattern(p, s);
        if (picture == lpUnknown) {
            QFont f = p.font();
            f.setPixelSize(qMax(8, int(s * 0.9)));
            f.setBold(true);
            p.setFont(f);
            // The pattern left the painter without a pen, and text is drawn with the pen.
            p.setPen(QColor(255, 255, 255));
            p.drawText(QRectF(0, 0, s, s), Qt::AlignCenter, QStringLiteral("?"));
        }
        break;
    case lpComputer:
    case lpComputerOff:
        DrawComputer(p, s);
        if (picture == lpComputerOff)
            DrawCross(p, s);
        break;
    case lpFolder:
        DrawFolder(p, s);
        break;
    // Not a picture: the result stays fully transparent.
    case lpCount:
        break;
    }
    return pixmap;
}
