#include "desktop/charts/InstallChartDesigner.h"
#include "desktop/charts/AddSeries.h"
#include "desktop/charts/ChartDesigner.h"
#include "desktop/charts/ChartProperty.h"
#include "desktop/charts/SeriesProperty.h"
#include "desktop/common/ui/ListHelpers.h"
#include "core/common/db/DocumentStore.h"
#include "desktop/shell/FormRegistry.h"
#include "desktop/shell/dialogset/DocumentOpeners.h"
#include "desktop/shell/dialogset/NeighbourDialogs.h"
#include "platform/chart/ChartClassRegistry.h"
#include "platform/chart/ChartSeries.h"
#include "platform/chart/DBChart.h"

#include <QScopeGuard>

namespace {

// The chart dialogs the dialog service shows.
class TDesignerChartDialogs : public TChartDialogs {
public:
    QObject* ShowAddSeriesDialog(QObject* chart, TChartSourceList& sources, TChartDialogPages& pages) override
    {
        auto* target = qobject_cast<TDBChart*>(chart);
        if (!target)
            return nullptr;
        TFmAddSeries dialog;
        dialog.ComboBox1->setCurrentIndex(pages.SeriesKind);
        dialog.ComboBox1Change();
        dialog.PageControl1->setCurrentIndex(pages.Page);
        // Remembered however the dialog ends, an error included.
        const auto keep = qScopeGuard([&] {
            pages.Page = dialog.PageControl1->currentIndex();
            pages.SeriesKind = dialog.ComboBox1->currentIndex();
        });
        return dialog.Execute(*target, sources);
    }

    bool HasDataSource(QObject* series) const override
    {
        const auto* layer = qobject_cast<TChartSeries*>(series);
        return layer && layer->DataSource();
    }

    QString SeriesTitle(QObject* series) const override
    {
        const auto* layer = qobject_cast<TChartSeries*>(series);
        return layer ? layer->Title() : QString();
    }

    void ShowSeriesProperties(QObject* series, const QString& caption, TChartDialogPages& pages) override
    {
        auto* layer = qobject_cast<TChartSeries*>(series);
        if (!layer)
            return;
        TFmSeriesProperty sheet;
        SetCaptionSuffix(&sheet, caption);
        // Remembered however the sheet ends, an error included.
        const auto keep = qScopeGuard([&] { pages.Page = sheet.PageControl1->currentIndex(); });
        sheet.Execute(layer, pages.Page);
    }

    void ShowChartProperties(QObject* chart, QObject*& currentSeries, TChartSourceList& sources,
                             TChartDialogPages& pages) override
    {
        auto* target = qobject_cast<TDBChart*>(chart);
        if (!target)
            return;
        TFmChartProperty sheet;
        if (pages.Page >= 0 && pages.Page < sheet.PageControl1->count())
            sheet.PageControl1->setCurrentIndex(pages.Page);
        const auto keep = qScopeGuard([&] { pages.Page = sheet.PageControl1->currentIndex(); });
        sheet.Execute(target, currentSeries, &sources);
    }
};

} // namespace

void InstallChartDesigner()
{
    RegisterChartClass<TDBChart>();
    RegisterFormClass(QStringLiteral("TFmChartDesigner"), []() -> QWidget* { return new TFmChartDesigner; });
    static TDesignerChartDialogs dialogs;
    SetChartDialogs(&dialogs);
    SetDocumentOpener(QStringLiteral("CHT"), [](const TDocumentToOpen& document) {
        QByteArray content;
        LoadDocumentStream(content, document.Path);
        OpenChartDocument(content, document.DatabaseName, document.Path);
    });
}
