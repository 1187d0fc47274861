/*
 * Connects the chart designer to the rest of the program at start-up. It registers the chart class
 * and the designer form, hands over an object that serves the chart dialogs, and sets the opener
 * for "CHT" documents. The dialog object receives plain QObjects and casts them, answering with
 * null, false or an empty title when the type does not fit.
 */
#include "desktop/charts/InstallChartDesigner.h"
#include "desktop/charts/AddSeries.h"
#include "desktop/charts/ChartDesigner.h"
#include "core/common/NotAvailable.h"
#include "core/common/db/DocumentStore.h"
#include "desktop/shell/FormRegistry.h"
#include "desktop/shell/dialogset/DocumentOpeners.h"
#include "desktop/shell/dialogset/NeighbourDialogs.h"
#include "platform/chart/ChartClassRegistry.h"
#include "platform/chart/ChartSeries.h"
#include "platform/chart/DBChart.h"

#include <QScopeGuard>

namespace {

// The chart dialogs the dialog service shows. The property sheets are not part of
// this build yet.
class TDesignerChartDialogs : public TChartDialogs {
public:
    QObject* ShowAddSeriesDialog(QObject* chart, TChartSourceList& sources, TChartDialogPages& pages) override
    {
        auto* target = qobject_cast<TDBChart*>(chart);
        if (!target)
            return nullptr;
        TFmAddSeries dialog;
        dialog.ComboBox1->setCurrentIndex(pages.SeriesKind);
        // Run after the kind is set and before the page is chosen, so nothing it does to the pages
        // can override the remembered page.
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

    void ShowSeriesProperties(QObject*, const QString&, TChartDialogPages&) override
    {
        RaiseNotAvailable(QStringLiteral("图层属性"));
    }

    void ShowChartProperties(QObject*, QObject*&, TChartSourceList&, TChartDialogPages&) override
    {
        RaiseNotAvailable(QStringLiteral("图表属性"));
    }
};

} // namespace

void InstallChartDesigner()
{
    RegisterChartClass<TDBChart>();
    RegisterFormClass(QStringLiteral("TFmChartDesigner"), []() -> QWidget* { return new TFmChartDesigner; });
    // Static because only its address is handed over, and it must outlive this call.
    static TDesignerChartDialogs dialogs;
    SetChartDialogs(&dialogs);
    SetDocumentOpener(QStringLiteral("CHT"), [](const TDocumentToOpen& document) {
        QByteArray content;
        // The content is loaded before the designer is asked to open it, so an exception while
        // loading means no chart is opened.
        LoadDocumentStream(content, document.Path);
        OpenChartDocument(content, document.DatabaseName, document.Path);
    });
}
