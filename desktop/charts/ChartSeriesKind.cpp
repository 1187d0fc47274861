/*
 * Holds the table of layer kinds and turns an index into that table into an icon or a new layer.
 * The index ties everything together: captions, class names and the drawing cases share one order,
 * and callers pass only the number around. The table is built on first use and shared from then
 * on. Icons are painted by code at each requested size, not loaded from files. A new layer gets
 * its class from the table, then a free name and a free colour judged against the chart it is
 * meant for.
 */
#include "desktop/charts/ChartSeriesKind.h"
#include "core/common/constants/SharedConstants.h"
#include "platform/chart/ChartClassRegistry.h"
#include "platform/chart/ChartSeries.h"
#include "platform/chart/DBChart.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// Must keep the order of the captions and of SChartSeriesClasses, because a position in that table
// is passed straight to the switch in DrawKindPicture. A kind added in one place only would show
// another kind's picture.
enum TKindIndex {
    kLine, kArea, kPoint, kBar, kHorizBar, kPie, kShape, kFastLine, kArrow, kGantt, kBubble
};

// The picture of a kind on a 16 × 16 grid, drawn at any scale.
void DrawKindPicture(QPainter& p, int kind)
{
    const QColor blue(0x1f, 0x5f, 0xbf), red(0xd0, 0x30, 0x30), green(0x30, 0x90, 0x40), amber(0xe0, 0xa0, 0x20);
    const QPen outline(QColor(0x40, 0x40, 0x40), 0.8);
    // The axes of the kinds drawn against axes.
    if (kind != kPie && kind != kShape) {
        p.setPen(QPen(Qt::gray, 1));
        p.drawLine(QPointF(1.5, 1), QPointF(1.5, 14.5));
        p.drawLine(QPointF(1.5, 14.5), QPointF(15, 14.5));
    }
    switch (kind) {
    case kLine:
        p.setPen(QPen(blue, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({{2.5, 12}, {6, 7}, {9, 9.5}, {14.5, 3}}));
        break;
    case kArea: {
        p.setPen(QPen(blue.darker(130), 1));
        p.setBrush(blue.lighter(140));
        p.drawPolygon(QPolygonF({{2, 14}, {2, 9}, {6, 5}, {10, 8}, {15, 3}, {15, 14}}));
        break;
    }
    case kPoint:
        p.setPen(outline);
        p.setBrush(red);
        for (const QPointF& at : {QPointF(4, 10), QPointF(7, 5), QPointF(10, 8), QPointF(13, 3)})
            p.drawRect(QRectF(at.x() - 1.5, at.y() - 1.5, 3, 3));
        break;
    case kBar:
        p.setPen(outline);
        p.setBrush(red);
        p.drawRect(QRectF(3, 8, 3, 6.5));
        p.setBrush(green);
        p.drawRect(QRectF(7, 3, 3, 11.5));
        p.setBrush(blue);
        p.drawRect(QRectF(11, 6, 3, 8.5));
        break;
    case kHorizBar:
        p.setPen(outline);
        p.setBrush(red);
        p.drawRect(QRectF(1.5, 2, 7, 3));
        p.setBrush(green);
        p.drawRect(QRectF(1.5, 6, 12, 3));
        p.setBrush(blue);
        p.drawRect(QRectF(1.5, 10, 9, 3));
        break;
    case kPie:
        p.setPen(outline);
        p.setBrush(blue);
        // Qt counts pie angles in sixteenths of a degree, counter-clockwise from three o'clock.
        // Blue runs from 90 to 290 degrees, red from 290 to 390 (that is 30), and amber from 30 to
        // 90, which closes the circle: 200 + 100 + 60 = 360.
        p.drawPie(QRectF(1.5, 1.5, 13, 13), 90 * 16, 200 * 16);
        p.setBrush(red);
        p.drawPie(QRectF(1.5, 1.5, 13, 13), 290 * 16, 100 * 16);
        p.setBrush(amber);
        // The box is shifted by 1 to the right and 0.5 up, so this slice looks pulled out of the
        // pie.
        p.drawPie(QRectF(2.5, 1, 13, 13), 30 * 16, 60 * 16);
        break;
    case kShape:
        p.setPen(QPen(blue.darker(140), 1));
        p.setBrush(blue.lighter(130));
        p.drawRect(QRectF(1.5, 5.5, 8, 8));
        p.setBrush(amber);
        p.drawEllipse(QRectF(6.5, 1.5, 8, 8));
        break;
    case kFastLine:
        p.setPen(QPen(green, 1));
        p.drawPolyline(QPolygonF({{2.5, 11}, {4, 6}, {5.5, 12}, {7, 4}, {8.5, 9}, {10, 5}, {11.5, 10}, {13, 3}, {15, 7}}));
        break;
    case kArrow: {
        p.setPen(QPen(red, 1.3, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(red);
        // Builds the head from the shaft: the line is reversed to start at the tip, cut to 3.2
        // units and turned 28 degrees to either side. The two end points and the tip form the
        // triangle, so the head follows any direction of the shaft.
        const auto arrow = [&p](QPointF from, QPointF to) {
            p.drawLine(from, to);
            const QLineF back(to, from);
            QLineF side1 = back, side2 = back;
            side1.setLength(3.2);
            side2.setLength(3.2);
            side1.setAngle(back.angle() + 28);
            side2.setAngle(back.angle() - 28);
            p.drawPolygon(QPolygonF({to, side1.p2(), side2.p2()}));
        };
        arrow({3.5, 12.5}, {8, 4});
        arrow({8.5, 12.5}, {14, 7.5});
        break;
    }
    case kGantt:
        p.setPen(outline);
        p.setBrush(blue);
        p.drawRect(QRectF(2.5, 2, 6, 3));
        p.setBrush(green);
        p.drawRect(QRectF(6, 6, 6, 3));
        p.setBrush(amber);
        p.drawRect(QRectF(10, 10, 5, 3));
        break;
    case kBubble:
        p.setPen(outline);
        p.setBrush(blue.lighter(120));
        p.drawEllipse(QPointF(5.5, 9.5), 3.5, 3.5);
        p.setBrush(red);
        p.drawEllipse(QPointF(11.5, 5), 2.8, 2.8);
        p.setBrush(amber);
        p.drawEllipse(QPointF(12, 12), 1.6, 1.6);
        break;
    // An index outside the enum leaves just the axes drawn above; ChartSeriesKindIcon turns such
    // an index away before it gets here.
    default:
        break;
    }
}

QPixmap KindPixmap(int kind, int size)
{
    QPixmap pixmap(size, size);
    // A new pixmap has undefined content, so it is cleared before the antialiased edges are
    // blended onto it.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Maps the 16-unit grid onto the pixmap: at size 32 the factor is 2, so a pen 1.6 wide comes
    // out 3.2 pixels wide.
    p.scale(size / 16.0, size / 16.0);
    DrawKindPicture(p, kind);
    return pixmap;
}

} // namespace

const QList<TChartSeriesKind>& ChartSeriesKinds()
{
    // Built once, on the first call; the returned reference stays valid until the program ends.
    // Captions are paired with classes by position and the loop runs over the classes, so each
    // class needs its caption here.
    static const QList<TChartSeriesKind> kinds = [] {
        static const char* const captions[] = {"线图", "区域图", "点图", "立方图", "水平立方图", "饼图",
                                               "形状图", "快速线图", "箭头图", "甘特图", "冒泡图"};
        QList<TChartSeriesKind> list;
        for (size_t i = 0; i < SChartSeriesClasses.size(); ++i)
            list.append({QString::fromUtf8(captions[i]), SChartSeriesClasses[i]});
        return list;
    }();
    return kinds;
}

int ChartSeriesKindOfClass(const QString& className)
{
    const QList<TChartSeriesKind>& kinds = ChartSeriesKinds();
    for (qsizetype i = 0; i < kinds.size(); ++i)
        if (kinds[i].ClassName == className)
            return int(i);
    return -1;
}

QIcon ChartSeriesKindIcon(int kind)
{
    if (kind < 0 || kind >= ChartSeriesKinds().size())
        return QIcon();
    QIcon icon;
    for (const int size : {16, 32})
        icon.addPixmap(KindPixmap(kind, size));
    return icon;
}

std::unique_ptr<TChartSeries> CreateSeriesOfKind(int kind, const TDBChart& chart)
{
    // value() gives an empty class name for an index out of range, where operator[] would be
    // invalid.
    std::unique_ptr<TChartComponent> made = CreateChartComponent(ChartSeriesKinds().value(kind).ClassName);
    auto* series = qobject_cast<TChartSeries*>(made.get());
    if (!series)
        return nullptr;
    // Both pointers mean the same object, so made must let go before the returned pointer takes it
    // over, or it would be deleted twice. In the failure branch above, made still owns the
    // component and deletes it.
    made.release();
    series->setObjectName(FreeSeriesName(chart));
    series->SetSeriesColor(chart.FreeSeriesColor());
    return std::unique_ptr<TChartSeries>(series);
}

QString FreeSeriesName(const TDBChart& chart)
{
    // Ends after at most one more try than there are layers. With Series1 and Series3 present, n =
    // 1 is taken and n = 2 is returned, so gaps left by deleted layers are filled again.
    for (int n = 1;; ++n) {
        const QString name = QStringLiteral("Series%1").arg(n);
        const QList<TChartSeries*>& layers = chart.SeriesList();
        if (std::none_of(layers.cbegin(), layers.cend(), [&](const TChartSeries* s) { return s->objectName() == name; }))
            return name;
    }
}
