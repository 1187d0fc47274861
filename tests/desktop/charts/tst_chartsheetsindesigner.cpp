// The two property sheets hosted by the chart designer, as a user meets them: the
// chart sheet opened from the designer adds a layer through the add-layer dialog,
// whose new layer opens on the layer sheet's data-source page; the edits show on
// the designer's chart at once, the designer's document is marked modified, the
// new layer comes back as the current one and the dialog service remembers the
// pages.
#include "ChartTestKit.h"
#include "desktop/charts/ChartDesigner.h"
#include "desktop/charts/ChartProperty.h"
#include "desktop/charts/SeriesProperty.h"
#include "platform/base/Exception.h"
#include "platform/chart/ChartSeries.h"
#include "platform/chart/DBChart.h"
#include "support/ModalSteps.h"
#include "support/ShellTestMain.h"

#include <QComboBox>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>

class TstChartSheetsInDesigner : public QObject {
    Q_OBJECT
private slots:
    void addingALayerThroughTheSheets();
    void aLayerWithoutSourceIsRefused();
};

void TstChartSheetsInDesigner::addingALayerThroughTheSheets()
{
    TChartTestDatabase f;
    TModalSteps steps;
    auto designer = std::make_unique<TFmChartDesigner>();
    TDBChart* chart = designer->GetActiveDBChart();
    QString seriesCaption;
    int seriesPage = -1;
    steps.Steps << [&](const TModalQuestion& q) {
        // The chart sheet: a layer added, then the top margin moved.
        auto* sheet = TopLevel<TFmChartProperty>();
        if (!sheet || !q.Kind.startsWith(QLatin1String("ChartProperty")))
            return TModalAnswer{};
        sheet->findChild<QPushButton*>(QStringLiteral("AddBtn"))->click();
        sheet->findChild<QSlider*>(QStringLiteral("TrackBar1"))->setValue(20);
        sheet->PageControl1->setCurrentIndex(TFmChartProperty::pgGeneral);
        return TModalAnswer{};
    };
    steps.Steps << [&](const TModalQuestion&) {
        return TModalAnswer{true, 0, {{QStringLiteral("Page"), 0}, {QStringLiteral("Database"), QStringLiteral("DB")},
                                      {QStringLiteral("Sql"), QStringLiteral("select NAME, AMOUNT from SALES")},
                                      {QStringLiteral("Title"), QStringLiteral("销售")}}};
    };
    steps.Steps << [&](const TModalQuestion&) {
        // The new layer's sheet, on its data-source page: Y from AMOUNT, labels from NAME.
        auto* sheet = TopLevel<TFmSeriesProperty>();
        if (!sheet)
            return TModalAnswer{};
        seriesCaption = sheet->windowTitle();
        seriesPage = sheet->PageControl1->currentIndex();
        sheet->findChild<QComboBox*>(QStringLiteral("ComboBox4"))->setCurrentText(QStringLiteral("AMOUNT"));
        sheet->findChild<QComboBox*>(QStringLiteral("ComboBox2"))->setCurrentText(QStringLiteral("NAME"));
        return TModalAnswer{};
    };
    designer->PropertyMethod();
    QCOMPARE(steps.Messages, QStringList());
    QVERIFY(steps.Steps.isEmpty());
    QCOMPARE(seriesPage, 2);
    QCOMPARE(seriesCaption, QStringLiteral("图层属性 - [销售]"));
    QCOMPARE(chart->SeriesCount(), 1);
    TChartSeries* layer = chart->Series(0);
    QCOMPARE(layer->YValues()->ValueSource(), QStringLiteral("AMOUNT"));
    QCOMPARE(layer->XLabelsSource(), QStringLiteral("NAME"));
    QCOMPARE(layer->Count(), 4);
    QCOMPARE(layer->XLabel(0), QStringLiteral("一月"));
    QCOMPARE(chart->MarginTop(), 20);
    QCOMPARE(designer->CurrentSeries.data(), layer);
    QVERIFY(designer->Modified);
    QCOMPARE(f.Set.ChartPage, int(TFmChartProperty::pgGeneral));
    QCOMPARE(f.Set.SeriesPage, 2);
    designer->Modified = false;
}

void TstChartSheetsInDesigner::aLayerWithoutSourceIsRefused()
{
    TChartTestDatabase f;
    TModalSteps steps;
    TDBChart chart;
    auto* layer = new TChartSeries;
    chart.AddSeries(layer);
    QVERIFY_THROWS_EXCEPTION(Exception, f.Set.ShowSeriesProperties(layer, -1));
    QVERIFY(steps.Asked.isEmpty());
}

QM_SHELL_TEST_MAIN(TstChartSheetsInDesigner)
#include "tst_chartsheetsindesigner.moc"
