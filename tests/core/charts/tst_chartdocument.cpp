/*
 * Builds charts in code or from text, passes them through the component text reader and the
 * document reader and writer, and checks what comes back. A document is a list of lines: the
 * source id of each layer, the number of sources, one "id|kind|text" line per source, then the
 * component text. Reading yields a chart, the layer ids and source entries without data sets; the
 * test fills in the data sets, binds the layers and writes the document again to compare. The
 * chart class is registered once during set-up, and the later tests rely on it. Table-driven tests
 * cover value forms, edge cases and error messages, and the last one runs a document's statement
 * on a database and renders the rows.
 */
#include "core/charts/ChartDocument.h"
#include "core/charts/ComponentText.h"
#include "core/charts/ComponentTextReader.h"
#include "core/common/constants/SharedConstants.h"
#include "platform/base/Exception.h"
#include "platform/chart/AreaSeries.h"
#include "platform/chart/ArrowSeries.h"
#include "platform/chart/BarSeries.h"
#include "platform/chart/BubbleSeries.h"
#include "platform/chart/ChartClassRegistry.h"
#include "platform/chart/ChartPicture.h"
#include "platform/chart/ChartShape.h"
#include "platform/chart/DBChart.h"
#include "platform/chart/FastLineSeries.h"
#include "platform/chart/GanttSeries.h"
#include "platform/chart/HorizBarSeries.h"
#include "platform/chart/LineSeries.h"
#include "platform/chart/PieSeries.h"
#include "platform/chart/PointSeries.h"
#include "platform/chart/ChartRenderer.h"
#include "platform/data/AliasRegistry.h"
#include "platform/data/Database.h"
#include "platform/data/Query.h"
#include "support/TestProgramFolder.h"

#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>
#include <QImage>
#include <QTest>

// Chart documents: the component text of charts and layers read and written by
// the published names, the source lines and layer bindings of ".CHT" documents,
// their edge cases, their failures and text from outside that must not hurt.
class TstChartDocument : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this slot before the tests, which then run in the order declared here. The
    // "_data" slots are not tests of their own; each fills the table for the slot it is named
    // after.
    void initTestCase();
    void everyKindRoundTrips();
    void propertiesTheModelLacksKeepTheirPlace();
    void valuesInEveryTextForm_data();
    void valuesInEveryTextForm();
    void documentEdges_data();
    void documentEdges();
    void sourceTextsStayOnOneLine_data();
    void sourceTextsStayOnOneLine();
    void queryDocumentRunsOnTheOpeningDatabase();
    void documentFailures_data();
    void documentFailures();
    void badTextFromOutside_data();
    void badTextFromOutside();
    void pictureRoundTripsAndNoPictureFails();
    void documentDrawsTheRowsOfItsSqlSource();

private:
    TTestProgramFolder Folder;
    // Holds the SQLite file of the drawing test; the directory and its contents are deleted when
    // the test object is destroyed.
    QTemporaryDir Dir;
};

namespace {

// Runs the call and hands back the message of the Exception it throws. Without an exception the
// result is empty, so a caller looking for a non-empty message inside it fails too. Exceptions of
// other types are not caught here and pass on to the caller.
QString ErrorOf(const std::function<void()>& run)
{
    try {
        run();
    } catch (const Exception& e) {
        return e.Message();
    }
    return QString();
}

// Splits at LF alone and keeps empty lines. ChartText ends in "end" without a line break, so its
// list has no empty last entry.
QStringList Lines(const QString& text)
{
    return text.split(QStringLiteral("\n"));
}

// The component text of a chart with the given layers (one line per class).
QString ChartText(const QStringList& layers)
{
    QString text = QStringLiteral("object DBChart1: TDBChart\n  Title.Text.Strings = (\n    '图表')\n");
    for (const QString& layer : layers)
        text += QStringLiteral("  object %1\n  end\n").arg(layer);
    return text + QStringLiteral("end");
}

// A chart holding all eleven kinds, each with properties away from their defaults.
std::unique_ptr<TDBChart> EveryKindChart()
{
    auto chart = std::make_unique<TDBChart>();
    chart->setObjectName(QStringLiteral("DBChart1"));
    chart->SetTag(30);
    chart->SetView3D(false);
    chart->SetColor(clWhite);
    chart->SetMaxPointsPerPage(25);
    chart->SetChart3DPercent(40);
    chart->SetAllowPanning(pmVertical);
    chart->Title()->SetText({QStringLiteral("月报"), QStringLiteral("it's \"quoted\"")});
    chart->Title()->Font()->SetName(QStringLiteral("宋体"));
    chart->Title()->Font()->SetCharset(ChartKit::GB2312_CHARSET);
    chart->Title()->Font()->SetHeight(-12);
    chart->Title()->Font()->SetStyle(fsBold | fsUnderline);
    chart->Foot()->SetAlignment(ChartKit::taLeftJustify);
    chart->LeftAxis()->SetAutomatic(false);
    chart->LeftAxis()->SetMaximum(0.1 + 0.2);
    chart->LeftAxis()->SetMinimum(-1234.5);
    chart->LeftAxis()->Grid()->SetSmallDots(true);
    chart->LeftAxis()->Title()->SetCaption(QStringLiteral("金额(元)"));
    chart->BottomAxis()->SetLabelStyle(talText);
    chart->DepthAxis()->SetVisible(true);
    chart->BackWall()->Brush()->SetStyle(bsClear);
    chart->LeftWall()->SetSize(5);
    chart->Legend()->SetAlignment(laBottom);
    chart->Legend()->SetTextStyle(ltsRightPercent);
    chart->Gradient()->SetVisible(true);
    chart->Gradient()->SetDirection(gdFromCenter);
    chart->View3DOptions()->SetOrthogonal(false);
    chart->View3DOptions()->SetElevation(300);
    // The name and the colour use the layer count before the layer is added: the first layer
    // becomes Series1 with colour 0x123456, the second Series2 with 0x123457. AddSeries therefore
    // has to stay the last step.
    const auto add = [&](TChartSeries* s, const QString& title) {
        s->setObjectName(QStringLiteral("Series%1").arg(chart->SeriesCount() + 1));
        s->SetTitle(title);
        s->SetSeriesColor(TColor(0x123456 + chart->SeriesCount()));
        s->YValues()->SetValueSource(QStringLiteral("AMOUNT"));
        s->SetXLabelsSource(QStringLiteral("NAME"));
        s->Marks()->SetStyle(smsLabelPercentTotal);
        chart->AddSeries(s);
    };
    // The order of the add calls below fixes the layer indexes, and the round-trip test relies on
    // them: 2 is the point layer, 6 the shape, 9 the gantt and 10 the bubble. It must also match
    // the order of SChartSeriesClasses.
    auto* line = new TLineSeries;
    line->SetStairs(true);
    line->LinePen()->SetStyle(psDashDot);
    line->Pointer()->SetStyle(psStar);
    add(line, QStringLiteral("线"));
    auto* area = new TAreaSeries;
    area->SetMultiArea(maStacked100);
    area->AreaBrush()->SetStyle(bsDiagCross);
    add(area, QStringLiteral("区域"));
    auto* point = new TPointSeries;
    point->Pointer()->SetHorizSize(9);
    point->SetActive(false);
    add(point, QStringLiteral("点"));
    auto* bar = new TBarSeries;
    bar->SetBarStyle(bsRectGradient);
    bar->SetMultiBar(mbStacked);
    bar->SetYOrigin(2.5);
    add(bar, QStringLiteral("柱"));
    auto* hbar = new THorizBarSeries;
    hbar->SetBarWidthPercent(45);
    hbar->SetOffsetPercent(-20);
    add(hbar, QStringLiteral("横柱"));
    auto* pie = new TPieSeries;
    pie->SetCircled(true);
    pie->SetRotationAngle(90);
    pie->PieValues()->SetOrder(loDescending);
    pie->OtherSlice()->SetStyle(poBelowPercent);
    pie->OtherSlice()->SetValue(5);
    pie->OtherSlice()->SetText(QStringLiteral("其他"));
    add(pie, QStringLiteral("饼"));
    auto* shape = new TChartShape;
    shape->SetStyle(chasInvertPyramid);
    // An empty line between two others and a tab inside a text are both easy to lose in writing or
    // reading.
    shape->SetText({QStringLiteral("第一行"), QString(), QStringLiteral("tab\there")});
    shape->SetX1(12.75);
    add(shape, QStringLiteral("形状"));
    auto* fast = new TFastLineSeries;
    fast->LinePen()->SetWidth(3);
    add(fast, QStringLiteral("快线"));
    auto* arrow = new TArrowSeries;
    arrow->EndXValues()->SetValueSource(QStringLiteral("X2"));
    arrow->SetArrowWidth(7);
    add(arrow, QStringLiteral("箭头"));
    auto* gantt = new TGanttSeries;
    gantt->EndValues()->SetValueSource(QStringLiteral("FINISH"));
    gantt->NextTask()->SetValueSource(QStringLiteral("NEXT"));
    gantt->ConnectingPen()->SetColor(clNavy);
    add(gantt, QStringLiteral("甘特"));
    auto* bubble = new TBubbleSeries;
    bubble->RadiusValues()->SetValueSource(QStringLiteral("R"));
    bubble->SetSquared(false);
    bubble->SetShowInLegend(false);
    add(bubble, QString(80, QChar(0x6570)));  // a title longer than a line of text
    return chart;
}

TChartDocument Read(const QStringList& lines)
{
    return ReadChartDocument(lines);
}

} // namespace

// Registration lasts for the whole process, so the state without the chart class can only be
// checked here, before the class is registered.
void TstChartDocument::initTestCase()
{
    // The program registers the chart class at start-up; the layer classes come
    // with the kit.
    QVERIFY(!IsChartClassRegistered(QStringLiteral("TDBChart")));
    QVERIFY(ErrorOf([] { ComponentFromText(ChartText({})); }).contains(QStringLiteral("类 [TDBChart] 没有注册")));
    RegisterChartClass<TDBChart>();
    for (const QString& name : SChartSeriesClasses)
        QVERIFY2(IsChartClassRegistered(name), qPrintable(name));
}

// Writes the chart with all its kinds, reads it, binds it again and writes it once more. Single
// values are compared for a clear failure; the comparison of the complete line lists covers the
// rest.
void TstChartDocument::everyKindRoundTrips()
{
    const std::unique_ptr<TDBChart> chart = EveryKindChart();
    TQuery sales, tasks;
    TChartSourceList sources;
    // The id in the key is not given here: the list numbers its entries from 1 in the order they
    // are appended, so SALES becomes 1 and TASKS becomes 2.
    sources.Append({0, QStringLiteral("select * from SALES")}, &sales, &sales);
    sources.Append({1, QStringLiteral("TASKS")}, &tasks, &tasks);
    // Layer 9 draws from tasks, layer 2 from nothing and the others from sales. That gives the
    // first line "1,1,0,1,1,1,1,1,1,2,1", where 0 stands for a layer without a source.
    for (int i = 0; i < chart->SeriesCount(); ++i)
        chart->Series(i)->SetDataSource(i == 9 ? &tasks : (i == 2 ? nullptr : &sales));
    const QStringList first = ChartDocumentLines(*chart, sources);
    QCOMPARE(first.value(0), QStringLiteral("1,1,0,1,1,1,1,1,1,2,1"));
    QCOMPARE(first.value(1), QStringLiteral("2"));
    QCOMPARE(first.value(2), QStringLiteral("1|0|select * from SALES"));
    QCOMPARE(first.value(3), QStringLiteral("2|1|TASKS"));
    TChartDocument read = Read(first);
    QCOMPARE(read.Chart->SeriesCount(), 11);
    // Compares the real class of each layer, so a layer created as a different kind fails here
    // before the casts further down rely on it.
    for (int i = 0; i < 11; ++i)
        QCOMPARE(QString::fromLatin1(read.Chart->Series(i)->metaObject()->className()), SChartSeriesClasses[size_t(i)]);
    QCOMPARE(read.Chart->Tag(), 30);
    // The value set was 0.1 + 0.2, which as a double is slightly above 0.3. QCOMPARE compares
    // doubles with a small relative tolerance, so the two count as equal.
    QCOMPARE(read.Chart->LeftAxis()->Maximum(), 0.3);
    QCOMPARE(read.Chart->Title()->Text().value(1), QStringLiteral("it's \"quoted\""));
    QCOMPARE(read.Chart->Title()->Font()->Style(), TFontStyles(fsBold | fsUnderline));
    // Index 2 is the third line of the shape text; finding it there shows that the empty second
    // line was kept as well.
    QCOMPARE(static_cast<TChartShape*>(read.Chart->Series(6))->Text().value(2), QStringLiteral("tab\there"));
    QCOMPARE(read.Chart->Series(10)->Title(), QString(80, QChar(0x6570)));
    QCOMPARE(read.Chart->Series(0)->SeriesColor(), TColor(0x123456));
    // Opened again from the same sources, the document is written as it was read.
    read.Sources.Entries[0].Object = read.Sources.Entries[0].DataSet = &sales;
    read.Sources.Entries[1].Object = read.Sources.Entries[1].DataSet = &tasks;
    // Reading alone leaves the entries without data sets. They have to be filled in before this
    // call, which turns the layer ids into data source pointers: id 2 leads layer 9 to tasks, id 0
    // leaves layer 2 with none.
    BindChartLayers(*read.Chart, read.LayerIds, read.Sources);
    QCOMPARE(read.Chart->Series(9)->DataSource(), &tasks);
    QCOMPARE(read.Chart->Series(2)->DataSource(), nullptr);
    QCOMPARE(ChartDocumentLines(*read.Chart, read.Sources), first);
    // The whole document as stored: CR LF after every line, UTF-8.
    const QByteArray content = ChartDocumentContent(*read.Chart, read.Sources);
    QVERIFY(content.endsWith("end\r\n"));
    // The text ends in CR LF, so the split yields one more, empty, entry after the last line; only
    // as many entries as the first list has are compared.
    QCOMPARE(QString::fromUtf8(content).split(QStringLiteral("\r\n")).mid(0, first.size()), first);
}

// Mixes properties the model knows with ones it has no place for, at chart level, in a nested
// collection and inside a layer. The checks look at neighbouring lines, because keeping a property
// but moving it would also change the document.
void TstChartDocument::propertiesTheModelLacksKeepTheirPlace()
{
    const QString text = QStringLiteral(
        "object DBChart1: TDBChart\n"
        "  Left = 0\n"
        "  ShadowPanel.Visible = True\n"
        "  Title.Text.Strings = (\n"
        "    '销售')\n"
        "  Title.Shadow.Size = 4\n"
        "  Pages.AutoScale = $0000FF\n"
        "  Legend.Symbol.Gradient = {0A0B0C}\n"
        "  Tools = <\n"
        "    item\n"
        "      Name = 'x'\n"
        "    end>\n"
        "  View3D = False\n"
        "  object Series1: TBarSeries\n"
        "    BarStyle = bsBevel\n"
        "    SeriesColor = clRed\n"
        "    Emboss.Offset = 1.500000000000000000c\n"
        "    YValues.ValueSource = 'AMOUNT'\n"
        "  end\n"
        "end");
    const std::unique_ptr<TChartComponent> chart = ComponentFromText(text);
    // The reader returns the common base class, so the cast also checks that the root object
    // became a chart.
    auto* dbChart = qobject_cast<TDBChart*>(chart.get());
    QVERIFY(dbChart);
    QVERIFY(!dbChart->View3D());
    QCOMPARE(dbChart->Series(0)->SeriesColor(), clRed);
    // A style the kit does not know leaves the default and goes back as it came.
    QCOMPARE(static_cast<TBarSeries*>(dbChart->Series(0))->BarStyle(), bsRectangle);
    const QString written = ComponentToText(*chart);
    // The text was read with bare LF but is written with CR LF, so the split has to use the pair;
    // with LF alone each line would keep a CR and match nothing.
    const QStringList lines = written.split(QStringLiteral("\r\n"));
    // True when the line stands directly below the other one. indexOf gives -1 for a missing line
    // and 0 for the first, and the test for more than 0 rules out both before the line above is
    // read.
    const auto after = [&](const QString& line, const QString& before) {
        const qsizetype at = lines.indexOf(line);
        return at > 0 && lines.at(at - 1) == before;
    };
    QVERIFY2(after(QStringLiteral("  ShadowPanel.Visible = True"), QStringLiteral("  Left = 0")), qPrintable(written));
    QVERIFY(after(QStringLiteral("  Title.Shadow.Size = 4"), QStringLiteral("    '销售')")));
    QVERIFY(after(QStringLiteral("  Pages.AutoScale = $0000FF"), QStringLiteral("  Title.Shadow.Size = 4")));
    // Binary data is written in the writer's own layout: the brace ends the line and the digits
    // follow on the next, even though they stood on one line in the text read.
    QVERIFY(after(QStringLiteral("  Legend.Symbol.Gradient = {"), QStringLiteral("  Pages.AutoScale = $0000FF")));
    QVERIFY(after(QStringLiteral("    0A0B0C}"), QStringLiteral("  Legend.Symbol.Gradient = {")));
    QVERIFY(after(QStringLiteral("      Name = 'x'"), QStringLiteral("    item")));
    QVERIFY(after(QStringLiteral("    BarStyle = bsBevel"), QStringLiteral("  object Series1: TBarSeries")));
    // The number comes back digit for digit with its trailing zeros and its suffix, which a
    // conversion to a floating-point value and back would lose.
    QVERIFY(lines.contains(QStringLiteral("    Emboss.Offset = 1.500000000000000000c")));
    // Written, read and written again: the same text.
    QCOMPARE(ComponentToText(*ComponentFromText(written)), written);
    // Once the program sets a property itself, its own value goes out, once.
    static_cast<TBarSeries*>(dbChart->Series(0))->SetBarStyle(bsPyramid);
    const QString changed = ComponentToText(*chart);
    QVERIFY(changed.contains(QStringLiteral("BarStyle = bsPyramid")));
    QVERIFY(!changed.contains(QStringLiteral("bsBevel")));
}

// Each row holds one assignment as it stands in the text, the dotted path of the Qt property it
// ends up in, and the value expected there. Enumerations, sets and colours are given as plain
// integers.
void TstChartDocument::valuesInEveryTextForm_data()
{
    QTest::addColumn<QString>("assignment");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("identifier") << "View3D = false" << "View3D" << QVariant(false);
    QTest::newRow("negative integer") << "MarginLeft = -3" << "MarginLeft" << QVariant(-3);
    QTest::newRow("hex integer") << "Color = $00FF00" << "Color" << QVariant(0xFF00);
    QTest::newRow("colour name") << "Color = clNavy" << "Color" << QVariant(int(clNavy));
    QTest::newRow("system colour") << "Color = clBtnFace" << "Color" << QVariant(int(clBtnFace));
    QTest::newRow("float with exponent") << "LeftAxis.Maximum = 1.5E+3" << "LeftAxis.Maximum" << QVariant(1500.0);
    QTest::newRow("integer into float") << "LeftAxis.Minimum = 7" << "LeftAxis.Minimum" << QVariant(7.0);
    // One string in several pieces: #39 is the quote, #13#10 a line break inside the string, "+"
    // continues it on the next line, and #20013 is the character 中. The result is a single list
    // entry, not two.
    QTest::newRow("string with #nnn and +") << "Foot.Text.Strings = (\n    'a'#39'b'#13#10 +\n    '中文'#20013)" << "Foot.Text" << QVariant(QStringList{QStringLiteral("a'b\r\n中文中")});
    QTest::newRow("empty string") << "LeftAxis.AxisValuesFormat = ''" << "LeftAxis.AxisValuesFormat" << QVariant(QString());
    QTest::newRow("set") << "Title.Font.Style = [fsBold, fsItalic]" << "Title.Font.Style" << QVariant(int(fsBold | fsItalic));
    QTest::newRow("empty set") << "Foot.Font.Style = []" << "Foot.Font.Style" << QVariant(0);
    QTest::newRow("enumeration") << "Legend.Alignment = laTop" << "Legend.Alignment" << QVariant(int(laTop));
    QTest::newRow("charset") << "Title.Font.Charset = GB2312_CHARSET" << "Title.Font.Charset" << QVariant(134);
    QTest::newRow("keywords in any case") << "Title.Visible = FALSE" << "Title.Visible" << QVariant(false);
}

// Checks the value after the first read, then writes the chart, reads that text and checks it
// again, so an error in the writer shows up as well as one in the reader.
void TstChartDocument::valuesInEveryTextForm()
{
    QFETCH(QString, assignment);
    QFETCH(QString, property);
    QFETCH(QVariant, value);
    const std::unique_ptr<TChartComponent> chart =
        ComponentFromText(QStringLiteral("object DBChart1: TDBChart\n  %1\nend\n").arg(assignment));
    QObject* owner = chart.get();
    const QStringList parts = property.split(QLatin1Char('.'));
    // Walks the path down to the object that owns the last part. For "Title.Font.Style" it goes
    // from the chart to Title, then to Font, and leaves Style to be read below.
    for (qsizetype i = 0; i + 1 < parts.size(); ++i)
        owner = owner->property(parts[i].toLatin1()).value<QObject*>();
    QVariant actual = owner->property(parts.last().toLatin1());
    // An enumeration or colour property may carry a type of its own in the variant, and variants
    // of different types do not compare as equal. Converting to int brings it to the type of the
    // expected value.
    if (value.metaType().id() == QMetaType::Int)
        actual = QVariant(actual.toInt());
    QCOMPARE(actual, value);
    // The text holds one assignment, so exactly one property is kept, and it must be marked as one
    // the model knows.
    QVERIFY(chart->KeptProperties.size() == 1 && chart->KeptProperties.first().Known);
    // And back: what the model writes reads as the same value.
    const std::unique_ptr<TChartComponent> again = ComponentFromText(ComponentToText(*chart));
    // The walk starts again from the second chart; the old pointer still leads into the first one,
    // whose value has been checked already.
    owner = again.get();
    for (qsizetype i = 0; i + 1 < parts.size(); ++i)
        owner = owner->property(parts[i].toLatin1()).value<QObject*>();
    actual = owner->property(parts.last().toLatin1());
    if (value.metaType().id() == QMetaType::Int)
        actual = QVariant(actual.toInt());
    QCOMPARE(actual, value);
}

// The expected header lines describe the document after unused sources have been dropped, so they
// can be shorter than the header that was read.
void TstChartDocument::documentEdges_data()
{
    QTest::addColumn<QStringList>("document");
    QTest::addColumn<QList<int>>("opened");       // the source ids whose source opens
    QTest::addColumn<QStringList>("bindings");    // per layer: the source text it draws from, or "-"
    QTest::addColumn<QStringList>("written");     // lines 0 .. N+1 after the caption refresh
    const QString one = ChartText({QStringLiteral("TLineSeries")});
    const QString two = ChartText({QStringLiteral("TLineSeries"), QStringLiteral("TBarSeries")});
    const QString three = ChartText({QStringLiteral("TLineSeries"), QStringLiteral("TBarSeries"), QStringLiteral("TPieSeries")});
    QTest::newRow("empty chart") << (QStringList{"", "0"} + Lines(ChartText({}))) << QList<int>{} << QStringList{}
                                 << QStringList{"", "0"};
    // Both layers carry id 5, so they share one data set and the source line is written once.
    QTest::newRow("two layers on one source") << (QStringList{"5,5", "1", "5|0|select * from A"} + Lines(two)) << QList<int>{5}
                                              << QStringList{"select * from A", "select * from A"}
                                              << QStringList{"5,5", "1", "5|0|select * from A"};
    QTest::newRow("blanks around a source text") << (QStringList{"7", "1", "7|0|  select 1 \t "} + Lines(one)) << QList<int>{7}
                                                 << QStringList{"select 1"} << QStringList{"7", "1", "7|0|select 1"};
    // Three layers but only one id: the missing ids count as no source and are written out as 0,
    // giving "3,0,0". The opposite case, more ids than layers, is an error.
    QTest::newRow("fewer ids than layers") << (QStringList{"3", "1", "3|1|EMPLOYEE"} + Lines(three)) << QList<int>{3}
                                           << QStringList{"EMPLOYEE", "-", "-"} << QStringList{"3,0,0", "1", "3|1|EMPLOYEE"};
    // Source 2 opens but no layer refers to it, so its line goes and the count drops from 2 to 1.
    QTest::newRow("unused source dropped") << (QStringList{"1", "2", "1|1|A", "2|1|B"} + Lines(one)) << QList<int>{1, 2}
                                           << QStringList{"A"} << QStringList{"1", "1", "1|1|A"};
    // Only source 4 opens. The first layer has no data set, yet its id 9 and the source line are
    // still written, so saving a document while a source cannot be opened does not lose the
    // binding.
    QTest::newRow("unreadable source kept") << (QStringList{"9,4", "2", "9|0|select * from GONE", "4|1|T"} + Lines(two)) << QList<int>{4}
                                            << QStringList{"-", "T"} << QStringList{"9,4", "2", "9|0|select * from GONE", "4|1|T"};
    QTest::newRow("two unreadable sources") << (QStringList{"8,9", "2", "8|1|X", "9|1|Y"} + Lines(two)) << QList<int>{}
                                            << QStringList{"-", "-"} << QStringList{"8,9", "2", "8|1|X", "9|1|Y"};
    // Neither layer has a data set, but for different reasons: 0 means no source at all, 6 a
    // source that did not open. The written line must keep them apart.
    QTest::newRow("layer without source") << (QStringList{"0,6", "1", "6|2|DB\\报表\\月报.QRY"} + Lines(two)) << QList<int>{}
                                          << QStringList{"-", "-"} << QStringList{"0,6", "1", "6|2|DB\\报表\\月报.QRY"};
}

// Plays the part of a program opening a document: gives data sets to the sources listed as opened,
// binds, drops unused sources and writes. The result is then read and written again with nothing
// opened.
void TstChartDocument::documentEdges()
{
    QFETCH(QStringList, document);
    QFETCH(QList<int>, opened);
    QFETCH(QStringList, bindings);
    QFETCH(QStringList, written);
    TChartDocument read = Read(document);
    // Owns the queries through pointers, so their addresses, which the entries and layers hold,
    // stay the same while the vector grows.
    std::vector<std::unique_ptr<TQuery>> dataSets;
    for (TChartSourceList::TEntry& entry : read.Sources.Entries)
        if (opened.contains(entry.Id)) {
            dataSets.push_back(std::make_unique<TQuery>());
            // The query is never run; its name carries the source text, so the loop below can tell
            // which source a layer was bound to.
            dataSets.back()->setObjectName(entry.Key.Text);
            entry.Object = entry.DataSet = dataSets.back().get();
        }
    // PruneUnused and ChartDocumentLines are given the chart but not the layer ids, so the ids
    // have to reach the layers through this call first.
    BindChartLayers(*read.Chart, read.LayerIds, read.Sources);
    QCOMPARE(read.Chart->SeriesCount(), int(bindings.size()));
    for (int k = 0; k < bindings.size(); ++k) {
        TDataSet* data = read.Chart->Series(k)->DataSource();
        QCOMPARE(data ? data->objectName() : QStringLiteral("-"), bindings[k]);
    }
    // The caption refresh drops the sources no layer uses.
    read.Sources.PruneUnused(*read.Chart);
    const QStringList lines = ChartDocumentLines(*read.Chart, read.Sources);
    QCOMPARE(lines.mid(0, written.size()), written);
    // The line after the expected header must be the start of the component text; this catches a
    // source line too many, which the comparison above would not see.
    QVERIFY(lines.value(written.size()).startsWith(QLatin1String("object DBChart1: TDBChart")));
    // Read back with no source opened, every layer keeps its binding.
    TChartDocument again = Read(lines);
    // The entries hold no data sets this time, so the ids alone have to carry the bindings into
    // the text written next.
    BindChartLayers(*again.Chart, again.LayerIds, again.Sources);
    QCOMPARE(ChartDocumentLines(*again.Chart, again.Sources), lines);
}

// A source takes up one line of the document, so line breaks in a statement are written as blanks.
void TstChartDocument::sourceTextsStayOnOneLine_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("line");
    // CR LF counts as one break and gives one blank, while the two LF in the last row give two.
    QTest::newRow("CR LF") << "select *\r\nfrom SALES" << "1|0|select * from SALES";
    QTest::newRow("LF as typed in Qt") << "select *\nfrom SALES\nwhere A = '|'" << "1|0|select * from SALES where A = '|'";
    QTest::newRow("lone CR") << "select *\rfrom SALES" << "1|0|select * from SALES";
    QTest::newRow("blank lines") << "select *\n\nfrom SALES" << "1|0|select *  from SALES";
}

void TstChartDocument::sourceTextsStayOnOneLine()
{
    QFETCH(QString, sql);
    QFETCH(QString, line);
    TDBChart chart;
    auto* layer = new TLineSeries;
    chart.AddSeries(layer);
    TQuery data;
    TChartSourceList sources;
    // The source is the first in its list and gets id 1, which is why the expected lines begin
    // with "1|0|".
    sources.Append({0, sql}, &data, &data);
    layer->SetDataSource(&data);
    const QStringList lines = ChartDocumentLines(chart, sources);
    QCOMPARE(lines.value(2), line);
    // Read back, the statement is the one line, and its text may hold "|".
    const TChartDocument read = Read(lines);
    // The first four characters are the "1|0|" in front of the statement. Only the first two bars
    // separate fields, so the bar in "A = '|'" stays part of the text.
    QCOMPARE(read.Sources.Entries.value(0).Key.Text, line.mid(4));
}

void TstChartDocument::queryDocumentRunsOnTheOpeningDatabase()
{
    // The key text is the source line without its id. The first part of the path names a database:
    // on DBB, "DBA\报表\月报.QRY" becomes "DBB\报表\月报.QRY" and the rest stays.
    const TChartSourceKey key = TChartSourceKey::FromString(QStringLiteral("2|DBA\\报表\\月报.QRY"));
    QCOMPARE(key.Kind, int(TChartSourceKey::skQueryDocument));
    QCOMPARE(key.DocumentPathOn(QStringLiteral("DBB")), QStringLiteral("DBB\\报表\\月报.QRY"));
}

void TstChartDocument::documentFailures_data()
{
    QTest::addColumn<QStringList>("document");
    QTest::addColumn<QString>("message");
    const QStringList one = Lines(ChartText({QStringLiteral("TLineSeries")}));
    QTest::newRow("line 1 no number") << (QStringList{"", "x"} + one) << "'x' 不是有效的整数值.";
    QTest::newRow("no line 1") << QStringList{""} << "'' 不是有效的整数值.";
    QTest::newRow("unregistered class") << (QStringList{"", "0"} + Lines(ChartText({QStringLiteral("TRadarSeries")})))
                                        << "组件文本第 4 行: 类 [TRadarSeries] 没有注册.";
    QTest::newRow("syntax error") << (QStringList{"", "0", "object DBChart1: TDBChart", "  View3D = ", "end"})
                                  << "组件文本第 3 行出错";
    QTest::newRow("root not a chart") << (QStringList{"", "0", "object S: TLineSeries", "end"}) << "不是图表";
    QTest::newRow("layer in a layer") << (QStringList{"", "0", "object C: TDBChart", "object S: TLineSeries", "object T: TBarSeries", "end", "end", "end"})
                                      << "[TBarSeries] 不能放在 [TLineSeries] 中";
    QTest::newRow("bad id") << (QStringList{"1", "1", "a|0|select 1"} + one) << "'a' 不是有效的整数值.";
    QTest::newRow("bad kind") << (QStringList{"1", "1", "1|x|select 1"} + one) << "'x' 不是有效的整数值.";
    // A well-formed number is not enough: the kinds used in these tests are 0, 1 and 2, and 3 is
    // refused. The message quotes the key without its id.
    QTest::newRow("kind 3") << (QStringList{"1", "1", "1|3|select 1"} + one) << "数据源 [3|select 1] 的类型无效.";
    QTest::newRow("id no source carries") << (QStringList{"2", "1", "1|0|select 1"} + one) << "图表文档的图层数据源 [2] 没有对应的数据源行.";
    // The comma makes a second, empty id. There is only one layer, but the error is about the
    // number, so the ids are converted before they are counted against the layers.
    QTest::newRow("id not a number") << (QStringList{"1,", "1", "1|0|select 1"} + one) << "'' 不是有效的整数值.";
    QTest::newRow("more ids than layers") << (QStringList{"1,1", "1", "1|0|select 1"} + one) << "多于图表的 1 个图层";
}

void TstChartDocument::documentFailures()
{
    QFETCH(QStringList, document);
    QFETCH(QString, message);
    const QString error = ErrorOf([&] { Read(document); });
    QVERIFY2(error.contains(message), qPrintable(error));
}

// Oversized, deeply nested or broken text has to end in an Exception with a message, not in a
// stack overflow or a half-built chart taken as good.
void TstChartDocument::badTextFromOutside_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    // None of these 5000 objects is closed, but the error is about the nesting: the limit of 32 is
    // reached long before the reader comes to the missing ends.
    QString deep = QStringLiteral("object C: TDBChart\n");
    for (int i = 0; i < 5000; ++i)
        deep += QStringLiteral("object S: TLineSeries\n");
    QTest::newRow("objects thousands deep") << deep << "嵌套超过 32 层";
    QString lists = QStringLiteral("object C: TDBChart\n  X = ");
    lists += QString(100000, QLatin1Char('('));
    QTest::newRow("lists thousands deep") << lists << "嵌套超过 32 层";
    // The text is 104,857,600 blanks, about 200 MB in memory because a QString uses two bytes per
    // character. Nothing in it could be a syntax error before the end, so the size itself has to
    // be refused.
    QTest::newRow("100 MB of text") << QString(100 * 1024 * 1024, QLatin1Char(' ')) << "组件文本太大";
    // Each object is closed at once, so the nesting stays at two levels and only the total of 3000
    // can break a limit.
    QString many = QStringLiteral("object C: TDBChart\n");
    for (int i = 0; i < 3000; ++i)
        many += QStringLiteral("object TLineSeries end\n");
    QTest::newRow("too many objects") << many + QStringLiteral("end") << "组件超过 2048 个";
    QTest::newRow("string without end") << "object C: TDBChart\n  Name = 'abc\nend" << "字符串没有结束";
    // 1114112 is 0x110000, one more than the highest Unicode code point, 0x10FFFF.
    QTest::newRow("bad character code") << "object C: TDBChart\n  Name = #1114112\nend" << "无效的字符编码";
    // Two hex digits make a byte, so three digits leave half a byte over.
    QTest::newRow("odd binary") << "object C: TDBChart\n  X = {ABC}\nend" << "二进制数据的长度无效";
    QTest::newRow("text after end") << "object C: TDBChart\nend\nobject D: TDBChart\nend" << "end 之后还有内容";
    QTest::newRow("no end") << "object C: TDBChart\n  View3D = True\n" << "缺少 end";
}

void TstChartDocument::badTextFromOutside()
{
    QFETCH(QString, text);
    QFETCH(QString, message);
    const QString error = ErrorOf([&] { ComponentFromText(text); });
    QVERIFY2(error.contains(message), qPrintable(error));
}

void TstChartDocument::pictureRoundTripsAndNoPictureFails()
{
    QImage picture(4, 3, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QByteArray png;
    // The buffer writes straight into png, so the array holds the encoded picture once save has
    // returned.
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    TDBChart chart;
    chart.LoadBackImage(png);
    QCOMPARE(chart.BackPicture().size(), QSize(4, 3));
    const QString text = ComponentToText(chart);
    QVERIFY(text.contains(QStringLiteral("BackImage.Data = {")));
    const std::unique_ptr<TChartComponent> read = ComponentFromText(text);
    // PNG is lossless, so the colour can be compared exactly.
    QCOMPARE(static_cast<TDBChart*>(read.get())->BackPicture().pixelColor(1, 1), QColor(Qt::red));
    // The digits form 15 whole bytes, so the reader accepts them as binary data and the failure
    // comes from decoding the picture.
    const QString bad = QStringLiteral("object C: TDBChart\n  BackImage.Data = {07544269746D6170030000000102FF}\nend");
    QVERIFY(ErrorOf([&] { ComponentFromText(bad); }).contains(QStringLiteral("图片数据无效.")));
    QVERIFY(ErrorOf([&] { chart.LoadBackImage("not a picture"); }).contains(QStringLiteral("图片数据无效.")));
    // The failed load just above must leave the earlier picture in place.
    QCOMPARE(chart.BackPicture().size(), QSize(4, 3));
}

void TstChartDocument::documentDrawsTheRowsOfItsSqlSource()
{
    // A document as the designer stores it, opened on a database: its statement
    // runs there, the layers take the rows and the chart draws them.
    TConnectionParams p;
    p.Driver = QStringLiteral("SQLITE");
    p.Set(QStringLiteral("Path"), Dir.filePath(QStringLiteral("sales.sqlite")));
    // The alias gives the file a name; the database and the queries below find it only through
    // that name, so it has to be added before they open.
    TAliasRegistry().Add(QStringLiteral("SALESDB"), p);
    TDatabase db;
    db.SetDatabaseName(QStringLiteral("SALESDB"));
    db.Open();
    TQuery make;
    make.SetDatabaseName(QStringLiteral("SALESDB"));
    make.SetSQL(QStringLiteral("CREATE TABLE SALES (NAME VARCHAR(10), AMOUNT FLOAT, COST FLOAT)"));
    make.ExecSQL();
    make.SetSQL(QStringLiteral("INSERT INTO SALES VALUES ('一月', 12, 8), ('二月', 19, 11), ('三月', 7, 6), ('四月', 15, 9)"));
    make.ExecSQL();
    // Both layers share source 41, and the blanks around its statement are there to be trimmed.
    const QStringList document = QStringList{QStringLiteral("41,41"), QStringLiteral("1"), QStringLiteral("41|0| select NAME, AMOUNT, COST from SALES ")}
                                 + Lines(QStringLiteral(
                                     "object DBChart1: TDBChart\n"
                                     "  Title.Font.Name = '宋体'\n"
                                     "  Title.Text.Strings = (\n"
                                     "    '各月'#38144'售')\n"
                                     "  Color = clWhite\n"
                                     "  Tag = 30\n"
                                     "  object Series1: TBarSeries\n"
                                     "    SeriesColor = clTeal\n"
                                     "    Title = '销售额'\n"
                                     "    XLabelsSource = 'NAME'\n"
                                     "    YValues.ValueSource = 'AMOUNT'\n"
                                     "  end\n"
                                     "  object Series2: TLineSeries\n"
                                     "    SeriesColor = clRed\n"
                                     "    Title = '成本'\n"
                                     "    YValues.ValueSource = 'COST'\n"
                                     "  end\n"
                                     "end"));
    TChartDocument read = ReadChartDocument(document);
    // #38144 is the character 销 written by its code between two quoted pieces; the three join into
    // one title line.
    QCOMPARE(read.Chart->Title()->Text(), QStringList{QStringLiteral("各月销售")});
    QCOMPARE(read.Chart->Tag(), 30);
    QCOMPARE(read.Sources.Entries.value(0).Key.Text, QStringLiteral("select NAME, AMOUNT, COST from SALES"));
    TQuery data;
    data.SetDatabaseName(QStringLiteral("SALESDB"));
    // The statement comes from the document as read, not from a copy in the test, so the rows
    // below show that the stored text can be run.
    data.SetSQL(read.Sources.Entries[0].Key.Text);
    data.Open();
    read.Sources.Entries[0].Object = read.Sources.Entries[0].DataSet = &data;
    BindChartLayers(*read.Chart, read.LayerIds, read.Sources);
    QCOMPARE(read.Chart->Series(0)->Count(), 4);
    QCOMPARE(read.Chart->Series(0)->XLabel(1), QStringLiteral("二月"));
    // These are the COST values in the order the rows were inserted, so the second layer took its
    // own column although it shares the data set with the first.
    QCOMPARE(read.Chart->Series(1)->YValues()->Values, (QVector<double>{8, 11, 6, 9}));
    TChartLayout layout;
    const QImage image = RenderChart(*read.Chart, QSize(600, 480), &layout);
    QCOMPARE(layout.Scales[TChartAxis::akBottom].Labels.value(2).Text, QStringLiteral("三月"));
    const TAxisScale& left = layout.Scales[TChartAxis::akLeft];
    const TAxisScale& bottom = layout.Scales[TChartAxis::akBottom];
    // Bar 1 is 二月 with 19, so a point at height 15 near its middle lies inside the bar, while the
    // cost line passes lower down at 11. The pixel must therefore have the bar's colour, clTeal,
    // which is 0, 128, 128.
    QCOMPARE(image.pixelColor(int(bottom.ToPixel(1)) - 2, int(left.ToPixel(15))), QColor(0, 128, 128));
    // Leaves the picture in the system's temporary folder for viewing by eye; the name is fixed,
    // so the next run writes over it.
    image.save(QDir::temp().filePath(QStringLiteral("document-chart.png")));
}

// Creates the application object, which the fonts and images used here need, before it constructs
// the test class and runs its slots.
QTEST_MAIN(TstChartDocument)
#include "tst_chartdocument.moc"
