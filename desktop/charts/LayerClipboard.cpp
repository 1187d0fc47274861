/*
 * Carries a chart layer over the system clipboard as UTF-8 component text and builds a new layer
 * from that text when asked.
 */
#include "desktop/charts/LayerClipboard.h"
#include "core/charts/ComponentText.h"
#include "platform/chart/ChartSeries.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

void CopyLayerToClipboard(const TChartSeries& layer)
{
    auto* data = new QMimeData;
    data->setData(LayerMimeType, ComponentToText(layer).toUtf8());
    QGuiApplication::clipboard()->setMimeData(data);
}

bool ClipboardHasLayer()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasFormat(LayerMimeType);
}

std::unique_ptr<TChartSeries> LayerFromClipboard()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasFormat(LayerMimeType))
        return nullptr;
    std::unique_ptr<TChartComponent> component = ComponentFromText(QString::fromUtf8(data->data(LayerMimeType)));
    auto* layer = qobject_cast<TChartSeries*>(component.get());
    if (!layer)
        return nullptr;
    // The cast pointer and the component are one object, so ownership is given up only after the
    // cast has succeeded; a component that is no layer is freed on return.
    component.release();
    return std::unique_ptr<TChartSeries>(layer);
}
