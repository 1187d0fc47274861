/*
 * Builds charts in memory, draws them into images and checks the outcome by probing pixels, by
 * reading the TChartLayout that RenderChart fills, and by asking that layout what lies at a point.
 * The tests that read data share one small SQLite table, made once at the start under the alias
 * CHARTS and only read afterwards. A drawing test usually starts from PlainChart, fills a layer,
 * hands it to the chart with AddSeries and renders. Zooming and scrolling go through the layout of
 * the last drawing but change the chart, so the chart has to be drawn again before its scales are
 * read.
 */
#include "core/common/constants/SharedConstants.h"
#include "platform/chart/AxisScale.h"
#include "platform/chart/BarSeries.h"
#include "platform/chart/ChartClassRegistry.h"
#include "platform/chart/ChartDrawing.h"
#include "platform/chart/ChartReadProgress.h"
#include "platform/chart/ChartRenderer.h"
#include "platform/chart/ChartShape.h"
#include "platform/chart/LineSeries.h"
#include "platform/chart/PieSeries.h"
#include "platform/data/AliasRegistry.h"
#include "platform/data/Database.h"
#include "platform/data/Query.h"
#include "support/TestProgramFolder.h"

#include <QDir>
#include <QFontMetrics>
#include <QMetaEnum>
#include <QMetaProperty>
#include <QTemporaryDir>
#include <QTest>
#include <QtMath>
#include <thread>

// The chart kit: its classes and published properties, layers reading their data
// sets, and what the renderer draws and where (pixel probes and hit tests), on any
// thread.
class TstChartKit : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void layerClassesPublishTheirParts_data();
    void layerClassesPublishTheirParts();
    void enumerationsKeepTheirOrder_data();
    void enumerationsKeepTheirOrder();
    void newPartsStartAtTheKitsDefaults();
    void layersReadTheRowsOfTheirDataSet();
    void layerWithoutItsValueFieldHasNoPoints();
    void readingStopsWhenItsWatcherThrows();
    void smallDotsDrawWhateverTheStyle();
    void barTopStandsAtItsValue();
    void pieSliceColourAtAnAngle_data();
    void pieSliceColourAtAnAngle();
    void chineseLegendTextIsDrawnWithGlyphs();
    void legendListsTheLinesThatFit_data();
    void legendListsTheLinesThatFit();
    void fourThreadsDrawTheSameBytes();
    void hitTestFindsTheParts_data();
    void hitTestFindsTheParts();
    void pagesShowTheirShareOfPoints();
    void zoomAndScrollMoveTheAxes();
    void axisLabelTexts_data();
    void axisLabelTexts();
    void everyKindDrawsIn2DAnd3D_data();
    void everyKindDrawsIn2DAnd3D();
    void endLabelsStayInsideThePicture_data();
    void endLabelsStayInsideThePicture();

private:
    TTestProgramFolder Folder;
    QTemporaryDir Dir;
    // Deleted in cleanupTestCase. Left to its QObject parent it would go only after the member
    // Dir, which removes the folder that holds the open database file.
    TDatabase* Db = nullptr;
};

namespace {

// A plain 2D chart: white, no bevel, no title, legend or margins to speak of.
std::unique_ptr<TDBChart> PlainChart()
{
    // The tests compare exact colours and computed positions, so whatever else could paint or take
    // up room is switched off here. A test turns back on just the parts it looks at. The margins
    // are left as they are; a test that depends on them sets them itself.
    auto chart = std::make_unique<TDBChart>();
    chart->SetColor(clWhite);
    chart->SetBevelOuter(bvNone);
    chart->SetView3D(false);
    chart->Legend()->SetVisible(false);
    chart->Title()->SetVisible(false);
    chart->BackWall()->Brush()->SetStyle(bsClear);
    return chart;
}

// Rounds to the nearest pixel. The point has to lie inside the image, since pixelColor gives an
// invalid colour outside it.
QColor At(const QImage& image, const QPointF& p)
{
    return image.pixelColor(qRound(p.x()), qRound(p.y()));
}

// Tells whether something was drawn in an area: plain background gives 1, and text or shapes with
// smoothed edges give more. The loops include bottom() and right(), which in a QRect are the last
// row and column inside. The area must not reach beyond the image.
int Distinct(const QImage& image, const QRect& rect)
{
    QSet<QRgb> seen;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            seen.insert(image.pixel(x, y));
    return int(seen.size());
}

} // namespace

void TstChartKit::initTestCase()
{
    // A failed check in initTestCase makes Qt Test skip the tests, so none of them runs without
    // its table.
    QVERIFY(Folder.IsValid());
    TConnectionParams p;
    p.Driver = QStringLiteral("SQLITE");
    p.Set(QStringLiteral("Path"), Dir.filePath(QStringLiteral("chart.sqlite")));
    // The alias has to be registered before Open, because the database and the queries name only
    // the alias and not the file.
    TAliasRegistry().Add(QStringLiteral("CHARTS"), p);
    Db = new TDatabase(this);
    Db->SetDatabaseName(QStringLiteral("CHARTS"));
    Db->Open();
    TQuery q;
    q.SetDatabaseName(QStringLiteral("CHARTS"));
    q.SetSQL(QStringLiteral("CREATE TABLE SALES (MONTH_NO INTEGER, NAME VARCHAR(20), AMOUNT FLOAT, TINT INTEGER)"));
    q.ExecSQL();
    // The rows are uneven on purpose: they are not in month order, February has no amount, and
    // only March has a colour. Sorting, gaps and point colours can each be told apart in the
    // results.
    q.SetSQL(QStringLiteral("INSERT INTO SALES VALUES (3, '三月', 30.5, 255), (1, '一月', 10, NULL), (2, '二月', NULL, NULL)"));
    q.ExecSQL();
}

void TstChartKit::cleanupTestCase()
{
    delete Db;
}

// "kind" is an index into SChartSeriesClasses, so the numbers here follow the order of that list.
// "absent" names properties that other kinds publish; it catches one that has moved into a shared
// base class and now shows up everywhere.
void TstChartKit::layerClassesPublishTheirParts_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("published");
    QTest::addColumn<QStringList>("absent");
    const QStringList common{"Active", "Title", "SeriesColor", "Marks", "XLabelsSource", "ColorSource", "Tag"};
    QTest::newRow("line") << 0 << (common + QStringList{"Dark3D", "LinePen", "LineBrush", "Pointer", "Stairs", "InvertedStairs", "XValues", "YValues"}) << QStringList{"AreaBrush"};
    QTest::newRow("area") << 1 << (common + QStringList{"Dark3D", "AreaBrush", "AreaLinesPen", "MultiArea", "Pointer"}) << QStringList{"LineBrush"};
    QTest::newRow("point") << 2 << (common + QStringList{"Pointer"}) << QStringList{"Dark3D", "LinePen"};
    QTest::newRow("bar") << 3 << (common + QStringList{"Dark3D", "BarStyle", "BarPen", "BarBrush", "BarWidthPercent", "OffsetPercent", "MultiBar", "SideMargins", "AutoMarkPosition", "UseYOrigin", "YOrigin"}) << QStringList{"Pointer"};
    QTest::newRow("horizontal bar") << 4 << (common + QStringList{"Dark3D", "BarStyle", "MultiBar"}) << QStringList{"Pointer"};
    QTest::newRow("pie") << 5 << (common + QStringList{"Dark3D", "PieValues", "Circled", "RotationAngle", "ExplodeBiggest", "UsePatterns", "CircleBackColor", "PiePen", "OtherSlice", "CustomXRadius", "CustomYRadius"}) << QStringList{"Pointer"};
    QTest::newRow("shape") << 6 << (common + QStringList{"Style", "Pen", "Brush", "Font", "X0", "Y0", "X1", "Y1", "Text", "Alignment", "Transparent"}) << QStringList{"Dark3D", "Pointer"};
    QTest::newRow("fast line") << 7 << (common + QStringList{"LinePen"}) << QStringList{"Dark3D", "Pointer"};
    QTest::newRow("arrow") << 8 << (common + QStringList{"Pointer", "EndXValues", "EndYValues", "StartXValues", "StartYValues"}) << QStringList{"Dark3D"};
    QTest::newRow("gantt") << 9 << (common + QStringList{"Pointer", "ConnectingPen", "StartValues", "EndValues", "NextTask"}) << QStringList{"Dark3D"};
    QTest::newRow("bubble") << 10 << (common + QStringList{"Pointer", "RadiusValues", "Squared"}) << QStringList{"Dark3D"};
}

void TstChartKit::layerClassesPublishTheirParts()
{
    QFETCH(int, kind);
    QFETCH(QStringList, published);
    QFETCH(QStringList, absent);
    const QString className = SChartSeriesClasses[size_t(kind)];
    const std::unique_ptr<TChartComponent> layer = CreateChartComponent(className);
    QVERIFY2(layer, qPrintable(className));
    // The name asked for and the name of the object made are compared, so a registry entry that
    // creates the wrong class is found.
    QCOMPARE(QString::fromLatin1(layer->metaObject()->className()), className);
    QVERIFY(qobject_cast<TChartSeries*>(layer.get()));
    // indexOfProperty also looks through the base classes, so an inherited property counts as
    // published. It gives -1 for an unknown name.
    for (const QString& name : published)
        QVERIFY2(layer->metaObject()->indexOfProperty(name.toLatin1()) >= 0, qPrintable(name));
    for (const QString& name : absent)
        QVERIFY2(layer->metaObject()->indexOfProperty(name.toLatin1()) < 0, qPrintable(name));
    // An unknown class name gives a null pointer, not an exception.
    QVERIFY(!CreateChartComponent(QStringLiteral("TNoSuchSeries")));
}

// Each row lists the names in their numeric order from 0, so the place in the list is the value
// expected. A property may be a path with dots that leads through the parts of the object.
void TstChartKit::enumerationsKeepTheirOrder_data()
{
    QTest::addColumn<QString>("object");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("bar style") << "TBarSeries" << "BarStyle"
                               << QStringList{"bsRectangle", "bsPyramid", "bsInvPyramid", "bsCilinder", "bsEllipse", "bsArrow", "bsRectGradient"};
    QTest::newRow("multi bar") << "TBarSeries" << "MultiBar" << QStringList{"mbNone", "mbSide", "mbStacked", "mbStacked100"};
    QTest::newRow("marks style") << "TBarSeries" << "Marks.Style"
                                 << QStringList{"smsValue", "smsPercent", "smsLabel", "smsLabelPercent", "smsLabelValue", "smsLegend",
                                                "smsPercentTotal", "smsLabelPercentTotal", "smsXValue"};
    QTest::newRow("pointer") << "TLineSeries" << "Pointer.Style"
                             << QStringList{"psRectangle", "psCircle", "psTriangle", "psDownTriangle", "psCross", "psDiagCross", "psStar", "psDiamond", "psSmallDot"};
    QTest::newRow("pen") << "TLineSeries" << "LinePen.Style" << QStringList{"psSolid", "psDash", "psDot", "psDashDot", "psDashDotDot", "psClear"};
    QTest::newRow("brush") << "TLineSeries" << "LineBrush.Style"
                           << QStringList{"bsSolid", "bsClear", "bsHorizontal", "bsVertical", "bsFDiagonal", "bsBDiagonal", "bsCross", "bsDiagCross"};
    QTest::newRow("shape") << "TChartShape" << "Style"
                           << QStringList{"chasRectangle", "chasCircle", "chasVertLine", "chasHorizLine", "chasTriangle", "chasInvertTriangle",
                                          "chasLine", "chasDiamond", "chasCube", "chasCross", "chasDiagCross", "chasStar", "chasPyramid", "chasInvertPyramid"};
    QTest::newRow("legend") << "TDBChart" << "Legend.LegendStyle" << QStringList{"lsAuto", "lsSeries", "lsValues", "lsLastValues"};
    QTest::newRow("legend text") << "TDBChart" << "Legend.TextStyle"
                                 << QStringList{"ltsPlain", "ltsLeftValue", "ltsRightValue", "ltsLeftPercent", "ltsRightPercent", "ltsXValue"};
    QTest::newRow("gradient") << "TDBChart" << "Gradient.Direction"
                              << QStringList{"gdTopBottom", "gdBottomTop", "gdLeftRight", "gdRightLeft", "gdFromCenter", "gdFromTopLeft", "gdFromBottomLeft"};
    QTest::newRow("labels") << "TDBChart" << "LeftAxis.LabelStyle" << QStringList{"talAuto", "talNone", "talValue", "talMark", "talText"};
    QTest::newRow("panning") << "TDBChart" << "AllowPanning" << QStringList{"pmNone", "pmHorizontal", "pmVertical", "pmBoth"};
    QTest::newRow("other slice") << "TPieSeries" << "OtherSlice.Style" << QStringList{"poNone", "poBelowPercent", "poBelowValue"};
}

void TstChartKit::enumerationsKeepTheirOrder()
{
    QFETCH(QString, object);
    QFETCH(QString, property);
    QFETCH(QStringList, names);
    // The chart class is registered before it is asked for by name. The call comes again with
    // every chart row, so registering twice has to be harmless.
    if (object == QLatin1String("TDBChart"))
        RegisterChartClass<TDBChart>();
    const std::unique_ptr<TChartComponent> component = CreateChartComponent(object);
    QObject* owner = component.get();
    const QStringList parts = property.split(QLatin1Char('.'));
    // Walks every step of the path but the last: for "Marks.Style" it fetches the object behind
    // Marks, and Style is then looked up on that object.
    for (qsizetype i = 0; i + 1 < parts.size(); ++i)
        owner = owner->property(parts[i].toLatin1()).value<QObject*>();
    QVERIFY(owner);
    const QMetaProperty p = owner->metaObject()->property(owner->metaObject()->indexOfProperty(parts.last().toLatin1()));
    QVERIFY(p.isEnumType());
    // keyToValue gives -1 for a name it does not know, so a renamed value fails here just as a
    // moved one does.
    for (qsizetype i = 0; i < names.size(); ++i)
        QCOMPARE(p.enumerator().keyToValue(names[i].toLatin1()), int(i));
}

void TstChartKit::newPartsStartAtTheKitsDefaults()
{
    TDBChart chart;
    TLineSeries line;
    QCOMPARE(line.SeriesColor(), TColor(0x20000000));
    QCOMPARE(line.Pointer()->Brush()->Color(), TColor(0x20000000));
    QCOMPARE(line.LinePen()->SmallDots(), false);
    QCOMPARE(chart.MaxPointsPerPage(), 0);
    QCOMPARE(chart.Tag(), 0);
    // Pages count from 1, and a chart without any points still has one.
    QCOMPARE(chart.Page(), 1);
    QCOMPARE(chart.NumPages(), 1);
    QCOMPARE(chart.View3DOptions()->Zoom(), 100);
    QVERIFY(chart.View3DOptions()->Orthogonal());
    QVERIFY(!chart.DepthAxis()->Visible());
    QCOMPARE(chart.LeftAxis()->Title()->Angle(), 90);
    QCOMPARE(chart.Legend()->Alignment(), laRight);
    // A new layer takes the first colour no layer has; reading leaves it automatic.
    auto* first = new TBarSeries;
    // The colour is asked for before the layer is added, but after the earlier layers are on the
    // chart. The first layer therefore gets red, and the second, with red taken, gets green.
    first->SetSeriesColor(chart.FreeSeriesColor());
    chart.AddSeries(first);
    auto* second = new TBarSeries;
    second->SetSeriesColor(chart.FreeSeriesColor());
    chart.AddSeries(second);
    QCOMPARE(first->SeriesColor(), clRed);
    QCOMPARE(second->SeriesColor(), clGreen);
    // Deleting a layer takes it off its chart.
    delete first;
    QCOMPARE(chart.SeriesCount(), 1);
    QCOMPARE(chart.Series(0), second);
}

void TstChartKit::layersReadTheRowsOfTheirDataSet()
{
    TQuery q;
    q.SetDatabaseName(QStringLiteral("CHARTS"));
    // In SQLite's byte order the names come as months 1, 3, 2, so a layer that kept the order of
    // the query would fail the check of the X values.
    q.SetSQL(QStringLiteral("SELECT MONTH_NO, NAME, AMOUNT, TINT FROM SALES ORDER BY NAME"));
    q.Open();
    // The cursor is moved off the first row, so that reading which does not put it back changes
    // RecNo.
    q.Last();
    const int place = q.RecNo();
    TBarSeries bar;
    bar.XValues()->SetValueSource(QStringLiteral("MONTH_NO"));
    bar.YValues()->SetValueSource(QStringLiteral("AMOUNT"));
    bar.SetXLabelsSource(QStringLiteral("NAME"));
    bar.SetColorSource(QStringLiteral("TINT"));
    bar.SetDataSource(&q);
    // Reads all rows again with the sources set above. It is called after each change of a source
    // in this test, so that the checks see the new points.
    bar.CheckDataSource();
    // Sorted by the X field; the row without an amount keeps its place, undrawn.
    QCOMPARE(bar.Count(), 3);
    QCOMPARE(bar.XValues()->Values, (QVector<double>{1, 2, 3}));
    QCOMPARE(bar.XLabel(0), QStringLiteral("一月"));
    // Index 2 is March after sorting. Its amount, label and colour have to move along with its X
    // value.
    QCOMPARE(bar.YValues()->Value(2), 30.5);
    QVERIFY(bar.IsNull(1));
    QCOMPARE(bar.PointColor(2), TColor(255));
    // A NULL in the colour field means no colour of its own, not 0, which would be black.
    QCOMPARE(bar.PointColor(0), clDefault);
    QCOMPARE(q.RecNo(), place);
    // Without an X field the rows are numbered.
    bar.XValues()->SetValueSource(QString());
    bar.CheckDataSource();
    QCOMPARE(bar.XValues()->Values, (QVector<double>{0, 1, 2}));
    // The data set gone, the layer has no points.
    bar.SetDataSource(nullptr);
    bar.CheckDataSource();
    QCOMPARE(bar.Count(), 0);
}

void TstChartKit::layerWithoutItsValueFieldHasNoPoints()
{
    TQuery q;
    q.SetDatabaseName(QStringLiteral("CHARTS"));
    q.SetSQL(QStringLiteral("SELECT * FROM SALES"));
    q.Open();
    TPieSeries pie;
    pie.SetDataSource(&q);
    // With a data set but no value field the layer reads nothing and raises no error.
    pie.CheckDataSource();
    QCOMPARE(pie.Count(), 0);
    // A field the query does not have is treated like a missing one: no exception, and no points.
    pie.PieValues()->SetValueSource(QStringLiteral("NO_SUCH_FIELD"));
    pie.CheckDataSource();
    QCOMPARE(pie.Count(), 0);
    pie.PieValues()->SetValueSource(QStringLiteral("AMOUNT"));
    pie.CheckDataSource();
    // The row with the NULL amount counts as a point too, hence 3 and not 2.
    QCOMPARE(pie.Count(), 3);
}

void TstChartKit::readingStopsWhenItsWatcherThrows()
{
    TQuery q;
    q.SetDatabaseName(QStringLiteral("CHARTS"));
    q.SetSQL(QStringLiteral("SELECT * FROM SALES"));
    q.Open();
    // Puts the cursor on row 2, so the check of RecNo below shows that the place is restored even
    // when the reading ends in an exception.
    q.Next();
    TBarSeries bar;
    bar.YValues()->SetValueSource(QStringLiteral("MONTH_NO"));
    QList<int> outer, inner;
    // The watcher is called with the row number, from 0, for as long as this object lives.
    const TChartReadProgress outerWatch([&](int row) { outer << row; });
    // Setting the data source already reads it, as the count and the three reported rows show;
    // CheckDataSource reads it anew.
    bar.SetDataSource(&q);
    QCOMPARE(bar.Count(), 3);
    QCOMPARE(outer, (QList<int>{0, 1, 2}));
    {
        // The innermost watcher is told; its throw stops the reading and leaves no
        // half-read points.
        const TChartReadProgress innerWatch([&](int row) {
            inner << row;
            if (row == 1)
                throw std::runtime_error("stopped");
        });
        // The exception has to come out of CheckDataSource unchanged, with its own type.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, bar.CheckDataSource());
    }
    QCOMPARE(inner, (QList<int>{0, 1}));
    QCOMPARE(outer.size(), 3);
    // Neither the one row read before the stop nor the three points of the earlier reading may
    // remain.
    QCOMPARE(bar.Count(), 0);
    QCOMPARE(q.RecNo(), 2);
    bar.CheckDataSource();
    QCOMPARE(bar.Count(), 3);
    // The outer watcher is in charge again once the inner one has gone: three more rows make six.
    QCOMPARE(outer.size(), 6);
}

void TstChartKit::smallDotsDrawWhateverTheStyle()
{
    // The pen editor's "多点" is the clear style with small dots: drawn as dots.
    TChartPen pen;
    pen.SetStyle(psClear);
    QCOMPARE(ToQPen(pen).style(), Qt::NoPen);
    pen.SetSmallDots(true);
    pen.SetWidth(3);
    const QPen drawn = ToQPen(pen);
    QVERIFY(drawn.style() != Qt::NoPen);
    QCOMPARE(drawn.width(), 1);
    // Qt measures dashes in pen widths, so one on and one off are single pixels only because the
    // width of 3 set above is forced down to 1.
    QCOMPARE(drawn.dashPattern(), (QList<qreal>{1, 1}));
    // An invisible pen stays undrawn, small dots or not.
    pen.SetVisible(false);
    QCOMPARE(ToQPen(pen).style(), Qt::NoPen);
}

void TstChartKit::barTopStandsAtItsValue()
{
    auto chart = PlainChart();
    // All automatic scaling is turned off and the axis fixed at 0 to 40, so that the height of a
    // value can be worked out from the plot alone.
    chart->LeftAxis()->SetAutomatic(false);
    chart->LeftAxis()->SetAutomaticMaximum(false);
    chart->LeftAxis()->SetAutomaticMinimum(false);
    chart->LeftAxis()->SetMinimum(0);
    chart->LeftAxis()->SetMaximum(40);
    auto* bar = new TBarSeries;
    bar->SetSeriesColor(clRed);
    bar->Marks()->SetVisible(false);
    bar->Add(10);
    bar->Add(30);
    chart->AddSeries(bar);
    TChartLayout layout;
    const QImage image = RenderChart(*chart, QSize(400, 300), &layout);
    const QRect plot = layout.ChartRect;
    QVERIFY(plot.height() > 100);
    // The second bar stands in the right half; its top is three quarters up.
    const double expectedTop = plot.top() + plot.height() * 0.25;
    const int x = plot.left() + plot.width() * 3 / 4;
    int top = -1;
    // Goes down the column to the first pure red pixel. If there is none, top stays -1 and misses
    // the expected place by far more than the tolerance.
    for (int y = plot.top(); y <= plot.bottom(); ++y)
        if (image.pixelColor(x, y) == QColor(Qt::red)) {
            top = y;
            break;
        }
    QVERIFY2(std::abs(top - expectedTop) <= 1.5, qPrintable(QStringLiteral("top %1, expected %2").arg(top).arg(expectedTop)));
    // Just above the axis the column has to be red as well, so the bar really stands on the
    // minimum and does not hang in the air.
    QCOMPARE(image.pixelColor(x, plot.bottom() - 2), QColor(Qt::red));
    QVERIFY(image.pixelColor(x, top - 3) != QColor(Qt::red));
}

void TstChartKit::pieSliceColourAtAnAngle_data()
{
    QTest::addColumn<int>("rotation");
    QTest::addColumn<double>("angle");
    QTest::addColumn<QColor>("colour");
    // Four equal slices from three o'clock, counter-clockwise: red, green, blue, yellow.
    QTest::newRow("first") << 0 << 45.0 << QColor(Qt::red);
    QTest::newRow("second") << 0 << 135.0 << QColor(Qt::green);
    QTest::newRow("third") << 0 << 225.0 << QColor(Qt::blue);
    QTest::newRow("fourth") << 0 << 315.0 << QColor(Qt::yellow);
    // Turning by 90 degrees starts the first slice there, so red fills 90 to 180 degrees and its
    // middle is at 135, where green stood before.
    QTest::newRow("turned by 90") << 90 << 135.0 << QColor(Qt::red);
}

void TstChartKit::pieSliceColourAtAnAngle()
{
    QFETCH(int, rotation);
    QFETCH(double, angle);
    QFETCH(QColor, colour);
    auto chart = PlainChart();
    auto* pie = new TPieSeries;
    pie->SetRotationAngle(rotation);
    pie->Marks()->SetVisible(false);
    pie->SetCircled(true);
    pie->Add(1, QString(), clRed);
    // clLime is the full green that Qt::green means; clGreen is a darker one and would not match.
    pie->Add(1, QString(), clLime);
    pie->Add(1, QString(), clBlue);
    pie->Add(1, QString(), clYellow);
    chart->AddSeries(pie);
    TChartLayout layout;
    const QImage image = RenderChart(*chart, QSize(400, 300), &layout);
    const QPointF centre = QRectF(layout.ChartRect).center();
    // A quarter of the plot's shorter side is half the radius of the largest circle that fits,
    // which keeps the probe away from the centre and the rim. The angles in the table keep it away
    // from the borders between slices.
    const double r = std::min(layout.ChartRect.width(), layout.ChartRect.height()) / 4.0;
    const double a = qDegreesToRadians(angle);
    // The sine is subtracted because y grows downwards in an image while the angles run
    // counter-clockwise: 45 degrees is to the right of the centre and above it.
    const QPointF probe = centre + QPointF(std::cos(a) * r, -std::sin(a) * r);
    QCOMPARE(At(image, probe), colour);
    // The slice there is the one hit tests find.
    const TChartHit hit = layout.HitTest(probe.toPoint());
    QCOMPARE(hit.Part, TChartPart::Series);
    QCOMPARE(hit.Series, pie);
}

void TstChartKit::chineseLegendTextIsDrawnWithGlyphs()
{
    // Characters the font cannot draw all come out as the same box; two different
    // Chinese titles must give different pictures of the legend's text.
    const auto legendText = [](const QString& title) {
        auto chart = PlainChart();
        chart->Legend()->SetVisible(true);
        chart->Legend()->Font()->SetName(QStringLiteral("宋体"));
        chart->Legend()->Font()->SetHeight(-16);
        // Two layers are needed: with a single one the legend lists its points, with several it
        // lists their titles.
        for (const QString& t : QStringList{title, title + QStringLiteral("二")}) {
            auto* line = new TLineSeries;
            line->SetTitle(t);
            line->Add(1);
            line->Add(2);
            chart->AddSeries(line);
        }
        TChartLayout layout;
        const QImage image = RenderChart(*chart, QSize(400, 300), &layout);
        // Moves the left edge in by 28 pixels, so that the comparison is about the text of the
        // line and not about what stands before it.
        const QRect text = layout.LegendItems.value(0).Rect.adjusted(28, 0, 0, 0);
        return image.copy(text);
    };
    const QImage sales = legendText(QStringLiteral("销售"));
    const QImage profit = legendText(QStringLiteral("利润"));
    QVERIFY(!sales.isNull());
    // Background and one ink colour would make two; smoothed glyphs add shades between them, and
    // an empty area has just one.
    QVERIFY(Distinct(sales, sales.rect()) > 2);
    QVERIFY(sales != profit);
    TChartFont song;
    song.SetName(QStringLiteral("宋体"));
    // Asks the font Qt really uses, so a substitute for the named font passes as long as it has
    // the character.
    QVERIFY(QFontMetrics(song.ToQFont()).inFontUcs4(U'销'));
}

// The alignment travels as an int and is cast back in the test. One layer makes the legend list
// points, three make it list the layers.
void TstChartKit::legendListsTheLinesThatFit_data()
{
    QTest::addColumn<int>("alignment");
    QTest::addColumn<bool>("inverted");
    QTest::addColumn<int>("layers");
    QTest::newRow("points at the right") << int(laRight) << false << 1;
    QTest::newRow("points at the right, inverted") << int(laRight) << true << 1;
    QTest::newRow("points at the bottom") << int(laBottom) << false << 1;
    QTest::newRow("points at the bottom, inverted") << int(laBottom) << true << 1;
    QTest::newRow("layers, inverted") << int(laRight) << true << 3;
}

void TstChartKit::legendListsTheLinesThatFit()
{
    QFETCH(int, alignment);
    QFETCH(bool, inverted);
    QFETCH(int, layers);
    // One layer lists its 500 points, far more than fit; points 200 to 299 are
    // never shown, and their long values must not widen the legend.
    const auto draw = [&](double hiddenValue) {
        auto chart = PlainChart();
        chart->Legend()->SetVisible(true);
        chart->Legend()->SetAlignment(TLegendAlignment(alignment));
        chart->Legend()->SetInverted(inverted);
        for (int k = 0; k < layers; ++k) {
            auto* line = new TLineSeries;
            line->SetTitle(QStringLiteral("第%1组").arg(k + 1));
            // With several layers three points each are enough, as the legend then has one line
            // for each layer.
            for (int i = 0; i < (layers == 1 ? 500 : 3); ++i)
                line->Add(i >= 200 && i < 300 ? hiddenValue : i % 10);
            chart->AddSeries(line);
        }
        TChartLayout layout;
        RenderChart(*chart, QSize(400, 300), &layout);
        // The chart is returned with the layout because the layout's items point to layers;
        // without the chart those pointers would have nothing behind them.
        return std::make_pair(std::move(chart), layout);
    };
    const auto [chart, layout] = draw(7);
    QVERIFY(!layout.LegendItems.isEmpty());
    const TChartLayout::TLegendItem& first = layout.LegendItems.first();
    if (layers == 1) {
        // Fewer than 200 lines is what keeps the middle points hidden: counting up, the list ends
        // at 198 at the latest, and counting down from 499 it ends at 301 or above.
        QVERIFY(layout.LegendItems.size() < 200);
        QCOMPARE(first.PointIndex, inverted ? 499 : 0);
        // Twelve-digit values in the hidden points must leave the legend's rectangle as it was, so
        // its width may come only from the lines that are shown.
        QCOMPARE(draw(123456789012.0).second.LegendRect, layout.LegendRect);
    } else {
        QCOMPARE(layout.LegendItems.size(), layers);
        // Inverted, the list starts with the last layer, index 2 of 3.
        QCOMPARE(first.Series, chart->SeriesList().value(inverted ? layers - 1 : 0));
    }
}

void TstChartKit::fourThreadsDrawTheSameBytes()
{
    auto chart = PlainChart();
    // Depth, legend, title and pointers are all turned on, so that the threads run through text
    // and shapes at the same time.
    chart->SetView3D(true);
    chart->Legend()->SetVisible(true);
    chart->Title()->SetText({QStringLiteral("月度销售")});
    chart->Title()->SetVisible(true);
    auto* bar = new TBarSeries;
    auto* line = new TLineSeries;
    line->Pointer()->SetVisible(true);
    for (int i = 0; i < 12; ++i) {
        // The remainders give scattered values that are the same on every run, from 10 to 22 for
        // the bars.
        bar->Add(10 + (i * 7) % 13, QStringLiteral("%1月").arg(i + 1));
        line->Add(5 + (i * 5) % 11);
    }
    bar->SetTitle(QStringLiteral("销售"));
    line->SetTitle(QStringLiteral("利润"));
    chart->AddSeries(bar);
    chart->AddSeries(line);
    std::array<QImage, 4> images;
    std::vector<std::thread> threads;
    // The threads share the finished chart, which nobody changes while they run, and each writes
    // only its own place in the array, so no lock is needed. i is captured by value because the
    // loop goes on changing it.
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([&, i] { images[size_t(i)] = RenderChart(*chart, QSize(640, 480)); });
    for (std::thread& t : threads)
        t.join();
    // Drawn after the threads have ended, as the picture the four others are measured against.
    const QImage here = RenderChart(*chart, QSize(640, 480));
    for (const QImage& image : images) {
        // The sizes are compared first, because memcmp would otherwise read past the end of a
        // smaller image.
        QCOMPARE(image.sizeInBytes(), here.sizeInBytes());
        QVERIFY(std::memcmp(image.constBits(), here.constBits(), size_t(here.sizeInBytes())) == 0);
    }
}

void TstChartKit::hitTestFindsTheParts_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<int>("part");
    QTest::newRow("bar") << "bar" << int(TChartPart::Series);
    QTest::newRow("legend") << "legend" << int(TChartPart::Legend);
    QTest::newRow("title") << "title" << int(TChartPart::Title);
    QTest::newRow("foot") << "foot" << int(TChartPart::Foot);
    QTest::newRow("left axis") << "axis" << int(TChartPart::Axis);
    // The plot's empty area belongs to no part and has to be reported as None.
    QTest::newRow("empty plot") << "plot" << int(TChartPart::None);
}

void TstChartKit::hitTestFindsTheParts()
{
    QFETCH(QString, where);
    QFETCH(int, part);
    auto chart = PlainChart();
    chart->Legend()->SetVisible(true);
    // Forces the legend to list layers, although a single layer would make it list points; a hit
    // on it can then name the bar layer.
    chart->Legend()->SetLegendStyle(lsSeries);
    chart->Title()->SetVisible(true);
    chart->Title()->SetText({QStringLiteral("图表")});
    chart->Foot()->SetText({QStringLiteral("说明")});
    auto* bar = new TBarSeries;
    bar->Marks()->SetVisible(false);
    bar->Add(10);
    bar->Add(20);
    bar->Add(5);
    chart->AddSeries(bar);
    TChartLayout layout;
    // Only the layout is of interest here, so the picture is dropped.
    RenderChart(*chart, QSize(500, 400), &layout);
    QPoint point;
    const TAxisScale& left = layout.Scales[TChartAxis::akLeft];
    const TAxisScale& bottom = layout.Scales[TChartAxis::akBottom];
    // The bar at X 1 reaches 20, so the height of value 10 is well inside it. For the empty plot
    // further down the point is at X 2 and value 18, high above a bar of 5.
    if (where == QLatin1String("bar"))
        point = QPoint(int(bottom.ToPixel(1)), int(left.ToPixel(10)));
    else if (where == QLatin1String("legend"))
        point = layout.LegendRect.center();
    else if (where == QLatin1String("title"))
        point = layout.TitleRect.center();
    else if (where == QLatin1String("foot"))
        point = layout.FootRect.center();
    else if (where == QLatin1String("axis"))
        point = QPoint(layout.ChartRect.left() - 10, int(left.ToPixel(10)));
    else
        point = QPoint(int(bottom.ToPixel(2)), int(left.ToPixel(18)));
    const TChartHit hit = layout.HitTest(point);
    QCOMPARE(int(hit.Part), part);
    if (where == QLatin1String("bar")) {
        QCOMPARE(hit.Series, bar);
        QCOMPARE(hit.PointIndex, 1);
    }
    if (where == QLatin1String("legend"))
        QCOMPARE(hit.Series, bar);
    // The probe lies ten pixels to the left of the plot, so the hit has to name the left axis and
    // not merely some axis.
    if (where == QLatin1String("axis"))
        QCOMPARE(hit.Axis, chart->LeftAxis());
}

void TstChartKit::pagesShowTheirShareOfPoints()
{
    auto chart = PlainChart();
    auto* line = new TLineSeries;
    for (int i = 0; i < 7; ++i)
        line->Add(i * 10);
    chart->AddSeries(line);
    // Seven points at three a page make three pages: points 0 to 2, 3 to 5, and 6 alone.
    chart->SetMaxPointsPerPage(3);
    QCOMPARE(chart->NumPages(), 3);
    int changes = 0;
    connect(chart.get(), &TDBChart::PageChanged, this, [&] { ++changes; });
    chart->NextPage();
    QCOMPARE(chart->Page(), 2);
    TChartLayout layout;
    RenderChart(*chart, QSize(400, 300), &layout);
    // A set, because only which points were drawn matters, not their order or how often they are
    // listed.
    QSet<int> shown;
    for (const auto& p : layout.Points)
        shown.insert(p.PointIndex);
    QCOMPARE(shown, (QSet<int>{3, 4, 5}));
    QCOMPARE(layout.Scales[TChartAxis::akBottom].Minimum, 3.0);
    QCOMPARE(layout.Scales[TChartAxis::akBottom].Maximum, 5.0);
    // A page number out of range is moved to the nearest valid one: 9 becomes 3, and 0 becomes 1.
    chart->SetPage(9);
    QCOMPARE(chart->Page(), 3);
    chart->SetPage(0);
    QCOMPARE(chart->Page(), 1);
    // One signal for each real change of page: from 1 to 2, from 2 to 3 and from 3 to 1.
    QCOMPARE(changes, 3);
    // The last page keeps a full page's scale unless it is to be balanced.
    chart->SetPage(3);
    chart->SetScaleLastPage(false);
    RenderChart(*chart, QSize(400, 300), &layout);
    QCOMPARE(layout.Scales[TChartAxis::akBottom].Minimum, 6.0);
    // Page 3 holds point 6 alone. The scale still has to run on to at least 7 instead of closing
    // around that one point.
    QVERIFY(layout.Scales[TChartAxis::akBottom].Maximum >= 7.0);
}

void TstChartKit::zoomAndScrollMoveTheAxes()
{
    auto chart = PlainChart();
    auto* line = new TLineSeries;
    for (int i = 0; i <= 10; ++i)
        line->AddXY(i, i * 2);
    chart->AddSeries(line);
    TChartLayout layout;
    // The zoom works from the scales of a finished drawing, so the chart is drawn once before it.
    RenderChart(*chart, QSize(400, 300), &layout);
    // 200 percent shows half the range around its middle: 0 to 10 becomes 5 plus and minus 2.5.
    layout.ZoomPercent(*chart, 200);
    QVERIFY(chart->Zoomed());
    RenderChart(*chart, QSize(400, 300), &layout);
    const TAxisScale& bottom = layout.Scales[TChartAxis::akBottom];
    QCOMPARE(bottom.Minimum, 2.5);
    QCOMPARE(bottom.Maximum, 7.5);
    // Dragging the picture to the right shows smaller values.
    layout.ScrollBy(*chart, QPoint(int(bottom.ToPixel(3.5) - bottom.ToPixel(2.5)), 0));
    RenderChart(*chart, QSize(400, 300), &layout);
    QVERIFY(std::abs(layout.Scales[TChartAxis::akBottom].Minimum - 1.5) < 0.05);
    chart->SetAllowPanning(pmVertical);
    const double before = layout.Scales[TChartAxis::akBottom].Minimum;
    // With panning limited to the vertical, a sideways drag has to leave the scale exactly where
    // it was.
    layout.ScrollBy(*chart, QPoint(50, 0));
    RenderChart(*chart, QSize(400, 300), &layout);
    QCOMPARE(layout.Scales[TChartAxis::akBottom].Minimum, before);
    // A rectangle dragged up and to the left undoes the zoom.
    layout.ZoomRect(*chart, QRect(QPoint(300, 200), QPoint(100, 100)));
    QVERIFY(!chart->Zoomed());
    RenderChart(*chart, QSize(400, 300), &layout);
    QCOMPARE(layout.Scales[TChartAxis::akBottom].Minimum, 0.0);
    QCOMPARE(layout.Scales[TChartAxis::akBottom].Maximum, 10.0);
}

void TstChartKit::axisLabelTexts_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("dateTime");
    QTest::addColumn<double>("increment");
    QTest::addColumn<QString>("text");
    QTest::newRow("thousands") << "" << 12345.678 << false << 1.0 << "12,345.678";
    // 2.25 is stored exactly, so this is a true half: it goes up to 2.3, where rounding to the
    // even digit would give 2.2.
    QTest::newRow("own format") << "0.0" << 2.25 << false << 1.0 << "2.3";
    // Steps of 0.1 added up can miss zero by a tiny amount; measured against the increment that is
    // nothing, and the label has to be a plain 0.
    QTest::newRow("rounding noise") << "" << 1e-17 << false << 0.1 << "0";
    QTest::newRow("days") << "" << 37622.0 << true << 1.0 << "2003-1-1";
    // With steps shorter than a day the label shows the time; with steps of a whole day, as in the
    // row above, it shows the date.
    QTest::newRow("hours") << "" << 37622.5 << true << 1.0 / 24 << "12:00";
    QTest::newRow("date format") << "yyyy-mm" << 37622.0 << true << 30.0 << "2003-01";
}

void TstChartKit::axisLabelTexts()
{
    QFETCH(QString, format);
    QFETCH(double, value);
    QFETCH(bool, dateTime);
    QFETCH(double, increment);
    QFETCH(QString, text);
    TDBChart chart;
    TChartAxis& axis = *chart.BottomAxis();
    // The axis keeps separate formats for dates and for numbers, so the row's format goes into the
    // one that its dateTime flag selects. An empty format leaves the axis at its default.
    if (!format.isEmpty() && dateTime)
        axis.SetDateTimeFormat(format);
    else if (!format.isEmpty())
        axis.SetAxisValuesFormat(format);
    QCOMPARE(AxisLabelText(axis, value, dateTime, increment), text);
}

void TstChartKit::everyKindDrawsIn2DAnd3D_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("threeD");
    // Every class in the list is drawn flat and with depth, 22 rows in all, each named after its
    // class so that a failure shows the kind at once.
    for (int kind = 0; kind < 11; ++kind)
        for (const bool threeD : {false, true})
            QTest::newRow(qPrintable(SChartSeriesClasses[size_t(kind)] + (threeD ? QStringLiteral(" 3D") : QStringLiteral(" 2D"))))
                << kind << threeD;
}

void TstChartKit::everyKindDrawsIn2DAnd3D()
{
    QFETCH(int, kind);
    QFETCH(bool, threeD);
    RegisterChartClass<TDBChart>();
    auto chart = std::make_unique<TDBChart>();
    chart->SetView3D(threeD);
    chart->Title()->SetText({QStringLiteral("各月销售额")});
    chart->Title()->Font()->SetName(QStringLiteral("宋体"));
    std::unique_ptr<TChartComponent> made = CreateChartComponent(SChartSeriesClasses[size_t(kind)]);
    // Ownership is given up here because the chart takes over the layer in AddSeries further down.
    auto* layer = qobject_cast<TChartSeries*>(made.release());
    layer->SetTitle(QStringLiteral("销售"));
    layer->SetSeriesColor(chart->FreeSeriesColor());
    const QStringList months{"一月", "二月", "三月", "四月", "五月", "六月"};
    const QList<double> values{12, 19, 7, 15, 22, 10};
    for (int i = 0; i < months.size(); ++i) {
        // Values in the lists' order: X, Y, then the kind's own lists.
        QVector<double> v(layer->ValueLists().size(), 0.0);
        // The list of values is as long as the layer's own set of value lists, since AddValues
        // takes one number for each of them.
        v[0] = i;
        v[1] = values[i];
        if (layer->ValueLists().size() > 2)
            v[2] = kind == 9 ? i + 2.5 : (kind == 10 ? 1.5 : i + 0.6);  // Gantt end, bubble radius, arrow end X
        if (layer->ValueLists().size() > 3)
            v[3] = kind == 9 ? (i + 1 < months.size() ? i + 1 : -1) : values[i] + 4;  // Gantt next task, arrow end Y
        if (kind == 4)
            std::swap(v[0], v[1]);  // horizontal bars: the X list holds the values
        // A Gantt bar i then lies in row i, runs from i to i + 2.5 and points to the next one; the
        // last has -1, for no next task.
        if (kind == 9)
            v[1] = i;  // Gantt rows
        layer->AddValues(v, months[i]);
    }
    // A shape is placed by two corners and not by points, so the points added above are cleared.
    // The line layer spans X 0 to 5 and values 7 to 22, which gives the axes a range for the shape
    // to lie in.
    if (kind == 6) {
        auto* shape = static_cast<TChartShape*>(layer);
        shape->Clear();
        shape->SetX0(1);
        shape->SetY0(5);
        shape->SetX1(4);
        shape->SetY1(20);
        shape->SetText({QStringLiteral("目标区")});
        auto* line = new TLineSeries;
        line->SetTitle(QStringLiteral("实际"));
        for (int i = 0; i < months.size(); ++i)
            line->Add(values[i], months[i]);
        chart->AddSeries(line);
    }
    chart->AddSeries(layer);
    TChartLayout layout;
    const QImage image = RenderChart(*chart, QSize(600, 400), &layout);
    // The layout has to list something for this very layer; the line that accompanies the shape
    // does not count.
    const bool found = std::any_of(layout.Points.cbegin(), layout.Points.cend(), [&](const auto& p) { return p.Series == layer; });
    QVERIFY(found);
    QVERIFY(Distinct(image, layout.ChartRect) > 3);
    // A picture drawn without a layout to fill skips the points' shapes, not a pixel.
    QCOMPARE(RenderChart(*chart, QSize(600, 400)), image);
    // The pictures, for looking at.
    const QString folder = QDir::temp().filePath(QStringLiteral("chart-pictures"));
    QDir().mkpath(folder);
    // The files stay in the system's temporary folder and are overwritten by the next run. The
    // result of saving is not checked, so a folder that cannot be written does not fail the test.
    image.save(QDir(folder).filePath(QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-')) + QStringLiteral(".png")));
}

void TstChartKit::endLabelsStayInsideThePicture_data()
{
    QTest::addColumn<bool>("threeD");
    QTest::addColumn<int>("bottomHeight");  // label font heights in pixels
    QTest::addColumn<int>("leftHeight");
    QTest::addColumn<double>("lastX");
    QTest::addColumn<double>("topY");
    QTest::addColumn<bool>("legend");
    // Wide numbers centred on the last bottom tick; a tall number on the top left tick.
    QTest::newRow("bottom axis, wide end labels") << false << 28 << 11 << 10000.0 << 1000.0 << false;
    QTest::newRow("bottom axis, legend on the right") << false << 20 << 11 << 10000.0 << 1000.0 << true;
    QTest::newRow("left axis, tall top label") << false << 11 << 60 << 10.0 << 100.0 << false;
    QTest::newRow("3D depth, both") << true << 28 << 60 << 10000.0 << 100.0 << false;
}

void TstChartKit::endLabelsStayInsideThePicture()
{
    QFETCH(bool, threeD);
    QFETCH(int, bottomHeight);
    QFETCH(int, leftHeight);
    QFETCH(double, lastX);
    QFETCH(double, topY);
    QFETCH(bool, legend);
    auto chart = PlainChart();
    chart->Legend()->SetVisible(legend);
    chart->SetView3D(threeD);
    // Without margins only the room the renderer itself keeps for the labels can hold them inside
    // the picture.
    chart->SetMarginLeft(0);
    chart->SetMarginRight(0);
    chart->SetMarginTop(0);
    chart->SetMarginBottom(0);
    // A negative height sets the size of the characters in pixels, without the extra space of the
    // line.
    chart->BottomAxis()->LabelsFont()->SetHeight(-bottomHeight);
    chart->LeftAxis()->LabelsFont()->SetHeight(-leftHeight);
    // Only the labels are red, and the line is blue, so any red pixel counted below belongs to a
    // label.
    chart->BottomAxis()->LabelsFont()->SetColor(clRed);
    chart->LeftAxis()->LabelsFont()->SetColor(clRed);
    auto* line = new TLineSeries;
    line->SetSeriesColor(clBlue);
    line->Marks()->SetVisible(false);
    // Enough points for a legend of values as tall as the plot.
    for (int i = 0; i <= 100; ++i)
        line->AddXY(lastX * i / 100, topY * i / 100);
    chart->AddSeries(line);
    // The renderer clips to the picture: a label cut at the edge leaves its ink on
    // the picture's outermost pixels, a whole one a gap.
    const QRect rect(0, 0, 800, 600);
    TChartLayout layout;
    const QImage image = RenderChart(*chart, rect.size(), &layout);
    const auto redIn = [&](const QRect& area) {
        int n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // The limits take in smoothed pixels that are mostly red and leave out the pale
                // ones near white. The condition counts as 1 or 0.
                n += c.red() > 160 && c.green() < 100 && c.blue() < 100;
            }
        return n;
    };
    // Four strips one pixel wide run around the picture. The corners are counted twice, which does
    // not matter for a sum that has to be 0.
    int edges = redIn(QRect(0, 0, rect.width(), 1)) + redIn(QRect(0, rect.height() - 1, rect.width(), 1))
                + redIn(QRect(0, 0, 1, rect.height())) + redIn(QRect(rect.width() - 1, 0, 1, rect.height()));
    // The legend is drawn over the plot's surroundings: a label under it is cut at its left edge.
    if (legend)
        edges += redIn(QRect(layout.LegendRect.left() - 1, layout.LegendRect.top(), 1, layout.LegendRect.height()));
    image.save(QDir::temp().filePath(QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-')).remove(QLatin1Char(',')) + QStringLiteral(".png")));
    QCOMPARE(edges, 0);
    // The end labels are drawn, not dropped: ink near the right end and the top.
    QVERIFY(redIn(QRect(layout.ChartRect.right() - 10, layout.ChartRect.bottom(), 60, 200).intersected(rect)) > 0);
    // The top label is centred on the upper edge of the plot, so the area takes one font height
    // above that edge and one below.
    QVERIFY(redIn(QRect(0, layout.ChartRect.top() - leftHeight, layout.ChartRect.left(), leftHeight * 2).intersected(rect)) > 0);
}

// Fonts and text drawing need a GUI application, which this macro creates before the tests run.
QTEST_MAIN(TstChartKit)
#include "tst_chartkit.moc"
