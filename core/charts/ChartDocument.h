#pragma once
// The chart document (".CHT"): lines of text ended by CR LF.
//   line 0       the source id of every layer, in the chart's layer order, joined
//                by "," (empty without layers; 0 for a layer without a source)
//   line 1       N, the number of source lines
//   lines 2..N+1 one per source: the id, "|", the source key (kind "|" text)
//   then         the chart's component text
// Ids only tie line 0 to the source lines of the same document. Reading opens no
// source: the caller opens each entry's key on its database (SQL, table, query
// document) and then binds the layers.
#include "core/charts/ChartSourceList.h"
#include "core/charts/ComponentTextLimits.h"

#include <QByteArray>
#include <memory>

class TDBChart;

struct TChartDocument {
    std::unique_ptr<TDBChart> Chart;
    QList<int> LayerIds;       // line 0
    TChartSourceList Sources;  // the source lines: keys and ids, no objects yet
};

// Reads a document's lines (split at CR LF, a lone CR or a lone LF, as
// DocumentContentLines in core/query/QueryRunners.h splits stored content, UTF-8 or
// GBK). Raises the
// error of the first fault: a line 1 that is no number, component text that cannot
// be read or whose root is no chart, a source line whose id or kind is no number
// or whose kind is not 0, 1 or 2, an id on line 0 that is no number or that no
// source line carries (0, a layer without a source, needs none), more ids on line
// 0 than the chart has layers.
TChartDocument ReadChartDocument(const QStringList& lines, const TComponentTextLimits& limits = {});

// Binds the k-th layer to the data set of the first entry carrying the k-th id of
// line 0; a layer whose entry has no data set (its source could not be opened)
// keeps the id to be written back. Layers beyond the ids stay without data.
void BindChartLayers(TDBChart& chart, const QList<int>& layerIds, const TChartSourceList& sources);

// The document's lines. Every entry is written, with its id: the id it was read
// with, or for a new source the smallest free positive number.
QStringList ChartDocumentLines(const TDBChart& chart, const TChartSourceList& sources);
// The lines as stored: each followed by CR LF, in UTF-8.
QByteArray ChartDocumentContent(const TDBChart& chart, const TChartSourceList& sources);
