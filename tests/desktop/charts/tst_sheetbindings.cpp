// The property sheets' control tables, checked against the chart kit without any
// window: every path names a property of the part it edits, of the type its
// control writes, takes the control's whole range and reads back what was written;
// enumerations list the kit's names in the kit's order.
#include "desktop/charts/SheetBindings.h"
#include "platform/base/Exception.h"
#include "platform/chart/AreaSeries.h"
#include "platform/chart/BarSeries.h"
#include "platform/chart/ChartBrush.h"
#include "platform/chart/ChartFont.h"
#include "platform/chart/ChartPen.h"
#include "platform/chart/ChartShape.h"
#include "platform/chart/DBChart.h"
#include "platform/chart/FastLineSeries.h"
#include "platform/chart/GanttSeries.h"
#include "platform/chart/LineSeries.h"
#include "platform/chart/PieSeries.h"
#include "platform/chart/PointSeries.h"

#include <QMetaProperty>
#include <QSet>
#include <QTest>
#include <cmath>

// Checks each row of the two binding tables against live chart objects, without opening a sheet.
// TKitChart supplies the object a binding starts from, BoundOwner follows the path to the owning
// object and property name, and the binding's kind then decides which type the property must have
// and which values are written and read back. Two further tests keep control names unique within a
// table and fix which texts count as numbers in the boxes applied by a button.
class TstSheetBindings : public QObject {
    Q_OBJECT
private slots:
    void controlsAreNamedOnce();
    void bindingsWriteTheKitsProperties_data();
    void bindingsWriteTheKitsProperties();
    void applyBoxesTakeNumbersOnly_data();
    void applyBoxesTakeNumbersOnly();
};

namespace {

// A chart with a layer of the class that keeps each layer page.
struct TKitChart {
    TDBChart Chart;
    // Each call makes another layer and adds it to the chart, so a test asks for the root once and
    // keeps the pointer.
    TChartSeries* LayerForPage(int page)
    {
        TChartSeries* layer = nullptr;
        switch (page) {
        case 4: layer = new TBarSeries; break;
        case 6: layer = new TPointSeries; break;
        case 7: layer = new TAreaSeries; break;
        case 8: layer = new TPieSeries; break;
        case 9: layer = new TFastLineSeries; break;
        case 10: layer = new TChartShape; break;
        case 11: layer = new TGanttSeries; break;
        default: layer = new TLineSeries; break;  // pages 1, 2 and 5: a line keeps Dark3D too
        }
        Chart.AddSeries(layer);
        return layer;
    }
    QObject* Root(const TSheetBinding& b)
    {
        // Without a default case, a compiler that checks enum switches can report a root added
        // later. The left axis and the left wall stand in for the others of their sort.
        switch (b.Root) {
        case TBindRoot::Chart: return &Chart;
        case TBindRoot::Axis: return Chart.LeftAxis();
        case TBindRoot::Title: return Chart.Title();
        case TBindRoot::Wall: return Chart.LeftWall();
        case TBindRoot::Legend: return Chart.Legend();
        case TBindRoot::Series: return LayerForPage(b.Page);
        }
        return nullptr;
    }
};

} // namespace

void TstSheetBindings::controlsAreNamedOnce()
{
    for (const QList<TSheetBinding>* table : {&ChartPropertyBindings(), &SeriesPropertyBindings()}) {
        // Made anew for each table: a name may occur in both tables but only once within one,
        // where the sheets look controls up by name.
        QSet<QString> names;
        for (const TSheetBinding& b : *table) {
            QVERIFY2(!names.contains(b.Control), qPrintable(b.Control));
            names.insert(b.Control);
            // Buttons share the set with the controls, so a button may not take a control's name
            // either.
            if (!b.Button.isEmpty()) {
                QVERIFY2(!names.contains(b.Button), qPrintable(b.Button));
                names.insert(b.Button);
            }
        }
    }
}

void TstSheetBindings::bindingsWriteTheKitsProperties_data()
{
    QTest::addColumn<bool>("series");
    QTest::addColumn<int>("row");
    // The flag and the index together identify the binding, which the test looks up again in the
    // matching table.
    const auto add = [](const QList<TSheetBinding>& table, bool series) {
        for (qsizetype i = 0; i < table.size(); ++i)
            QTest::addRow("%s %s %s", series ? "layer" : "chart", qPrintable(table[i].Control), table[i].Path.constData())
                << series << int(i);
    };
    add(ChartPropertyBindings(), false);
    add(SeriesPropertyBindings(), true);
}

void TstSheetBindings::bindingsWriteTheKitsProperties()
{
    QFETCH(bool, series);
    QFETCH(int, row);
    const TSheetBinding& b = (series ? SeriesPropertyBindings() : ChartPropertyBindings()).at(row);
    TKitChart kit;
    QObject* root = kit.Root(b);
    QByteArray name;
    QObject* owner = BoundOwner(root, b.Path, &name);
    QVERIFY2(owner, "the path names no property of the part");
    // BoundOwner has put the last part of the path into name; the meta-object gives the declared
    // type, which a value read back would not prove.
    const QMetaProperty property = owner->metaObject()->property(owner->metaObject()->indexOfProperty(name));
    // Compares two ways of reading, through the path and straight from the owner, but not with the
    // value written, so callers check that themselves. A failure in here returns only from the
    // lambda.
    const auto roundTrip = [&](const QVariant& value) {
        QVERIFY(WriteBound(root, b.Path, value));
        QCOMPARE(ReadBound(root, b.Path), owner->property(name));
    };
    switch (b.Kind) {
    case TBindKind::Check:
    case TBindKind::CheckNot:
        QCOMPARE(property.metaType(), QMetaType::fromType<bool>());
        // Both states are written, so a write that does nothing fails for one of them whatever the
        // starting value.
        for (const bool on : {true, false}) {
            QVERIFY(WriteBound(root, b.Path, on));
            QCOMPARE(ReadBound(root, b.Path).toBool(), on);
        }
        break;
    case TBindKind::CheckOrdinal:
    case TBindKind::Choice: {
        QVERIFY(property.isEnumType());
        const QMetaEnum kit = property.enumerator();
        // A check box that writes an ordinal has no list of names, so the kit's first two keys are
        // used, for unchecked and checked.
        const QStringList values = b.Kind == TBindKind::Choice ? b.Values : QStringList{kit.key(0), kit.key(1)};
        // The table may offer fewer choices than the kit has, but they must be the first ones, in
        // order.
        QVERIFY(values.size() <= kit.keyCount());
        for (int i = 0; i < values.size(); ++i) {
            QCOMPARE(QString::fromLatin1(kit.key(i)), values[i]);
            // The index is what gets written, so each enumerator's value must equal its position,
            // with no gaps.
            QCOMPARE(kit.value(i), i);
            QVERIFY(WriteBound(root, b.Path, i));
            QCOMPARE(ReadBound(root, b.Path).toInt(), i);
        }
        break;
    }
    case TBindKind::Spin:
    case TBindKind::Track:
        QVERIFY(property.metaType() == QMetaType::fromType<int>() || property.metaType() == QMetaType::fromType<double>());
        QVERIFY(b.Min < b.Max);
        QVERIFY(b.Step >= 1);
        // Both ends and the middle: a range of 1 to 100 tries 1, 100 and 50, as the integer
        // division drops the half. A property that clamps more tightly than its control fails at
        // an end.
        for (const int value : {b.Min, b.Max, (b.Min + b.Max) / 2}) {
            QVERIFY(WriteBound(root, b.Path, value));
            QCOMPARE(int(std::trunc(ReadBound(root, b.Path).toDouble())), value);
        }
        if (b.Kind == TBindKind::Track)
            QVERIFY(!b.ValueLabel.isEmpty());
        break;
    case TBindKind::Apply:
        QCOMPARE(property.metaType(), QMetaType::fromType<double>());
        QVERIFY(!b.Button.isEmpty());
        // Negative and fractional, so a loss of sign or decimals shows; 12.25 is exact in binary
        // and comes back unchanged.
        roundTrip(-12.25);
        QCOMPARE(ReadBound(root, b.Path).toDouble(), -12.25);
        break;
    case TBindKind::Text:
        QCOMPARE(property.metaType(), QMetaType::fromType<QString>());
        roundTrip(QStringLiteral("文本 #,##0"));
        QCOMPARE(ReadBound(root, b.Path).toString(), QStringLiteral("文本 #,##0"));
        break;
    case TBindKind::Lines:
        QCOMPARE(property.metaType(), QMetaType::fromType<QStringList>());
        roundTrip(QStringList{QStringLiteral("一"), QStringLiteral("二")});
        QCOMPARE(ReadBound(root, b.Path).toStringList(), (QStringList{QStringLiteral("一"), QStringLiteral("二")}));
        break;
    case TBindKind::Whole:
        QCOMPARE(property.metaType(), QMetaType::fromType<int>());
        roundTrip(30);
        QCOMPARE(ReadBound(root, b.Path).toInt(), 30);
        break;
    case TBindKind::Pen:
        // The path ends in an object and not a plain value, so only its class is checked and
        // nothing is written; brush and font below are treated alike.
        QVERIFY(qobject_cast<TChartPen*>(ReadBound(root, b.Path).value<QObject*>()));
        break;
    case TBindKind::Brush:
        QVERIFY(qobject_cast<TChartBrush*>(ReadBound(root, b.Path).value<QObject*>()));
        break;
    case TBindKind::Font:
        QVERIFY(qobject_cast<TChartFont*>(ReadBound(root, b.Path).value<QObject*>()));
        break;
    case TBindKind::Color:
        QCOMPARE(property.metaType(), QMetaType::fromType<TColor>());
        // Three different bytes, so a mix-up of the colour parts would show.
        roundTrip(TColor(0x123456));
        QCOMPARE(ReadBound(root, b.Path).toInt(), 0x123456);
        break;
    }
}

void TstSheetBindings::applyBoxesTakeNumbersOnly_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("number");
    QTest::addColumn<double>("value");
    // In rows that are not numbers the last column is only a filler, as the test returns before
    // using it.
    QTest::newRow("empty") << QString() << false << 0.0;
    QTest::newRow("blank") << QStringLiteral("  ") << false << 0.0;
    QTest::newRow("letters") << QStringLiteral("abc") << false << 0.0;
    QTest::newRow("trailing letters") << QStringLiteral("12x") << false << 0.0;
    // Blanks around a number are accepted, while blanks alone are not.
    QTest::newRow("decimal") << QStringLiteral(" -2.5 ") << true << -2.5;
    QTest::newRow("exponent") << QStringLiteral("1e3") << true << 1000.0;
}

void TstSheetBindings::applyBoxesTakeNumbersOnly()
{
    QFETCH(QString, text);
    QFETCH(bool, number);
    QFETCH(double, value);
    if (!number) {
        QVERIFY_THROWS_EXCEPTION(Exception, ApplyBoxNumber(text));
        return;
    }
    QCOMPARE(ApplyBoxNumber(text), value);
    // The text made for a box must give the same number when applied again, so pressing the button
    // on an untouched box changes nothing.
    QCOMPARE(ApplyBoxNumber(FloatBoxText(value)), value);
}

QTEST_MAIN(TstSheetBindings)
#include "tst_sheetbindings.moc"
