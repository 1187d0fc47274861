#pragma once
// The data sources of a chart: one entry per source key, with the object that was
// opened for it (a data set, or a query-document runner and its result data set)
// and the id a document gave it. Several layers may share an entry. The objects
// belong to whoever opened them (the designer window, the web page); the list only
// refers to them.
#include "core/charts/ChartSourceKey.h"

#include <QList>
#include <QStringList>

class QObject;
class TDataSet;
class TDBChart;

class TChartSourceList {
public:
    struct TEntry {
        TChartSourceKey Key;
        QObject* Object = nullptr;    // the opened source: the data set or the runner
        TDataSet* DataSet = nullptr;  // the data set that feeds the layers
        // The id the document gave the source; kept for a source that could not be
        // opened, so that its layers keep their binding when the chart is saved.
        int Id = 0;
    };
    QList<TEntry> Entries;

    int Count() const { return int(Entries.size()); }
    // The keys as text ("kind|text"), in list order.
    QStringList Keys() const;
    void Append(const TChartSourceKey& key, QObject* object, TDataSet* dataSet);
    // The first entry whose text (after the kind) is exactly the given one; -1 when
    // none. The caller checks that its object is of the kind it needs.
    int FindText(const QString& text) const;
    // The entry whose data set this is; -1 when none.
    int IndexOfDataSet(const TDataSet* dataSet) const;
    // Drops, from the last to the first, the entries that no layer of the chart
    // (shown or hidden) draws from: by its data set, or, for a source that could not
    // be opened, by the id the layer was read with. Returns the dropped entries,
    // whose objects the caller frees.
    QList<TEntry> PruneUnused(const TDBChart& chart);
};
