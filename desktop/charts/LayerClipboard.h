#pragma once
// A chart layer on the clipboard: its component text under a type of our own, so
// that a layer copied in one chart window can be pasted into another. The layer's
// data set does not travel.
#include <QString>
#include <memory>

class TChartSeries;

inline const QString LayerMimeType = QStringLiteral("application/x-quillmere-chart-layer");

void CopyLayerToClipboard(const TChartSeries& layer);
// Whether the clipboard holds something under the layer type.
bool ClipboardHasLayer();
// The layer the clipboard holds (no owner), or none when what it holds under the
// layer type is no layer. Text that cannot be read raises the reader's error.
std::unique_ptr<TChartSeries> LayerFromClipboard();
