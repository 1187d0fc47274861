/*
 * Maintains the list that links source keys to opened data sets and document ids. Lookups go from
 * the front, so the first match wins; PruneUnused compares the list with the chart's layers.
 */
#include "core/charts/ChartSourceList.h"

#include "platform/chart/ChartSeries.h"
#include "platform/chart/DBChart.h"

#include <algorithm>

QStringList TChartSourceList::Keys() const
{
    QStringList keys;
    for (const TEntry& entry : Entries)
        keys.append(entry.Key.ToString());
    return keys;
}

void TChartSourceList::Append(const TChartSourceKey& key, QObject* object, TDataSet* dataSet)
{
    // Id 0 marks a new source; writing the document gives it a number.
    Entries.append({key, object, dataSet, 0});
}

int TChartSourceList::FindText(const QString& text) const
{
    for (qsizetype i = 0; i < Entries.size(); ++i)
        if (Entries[i].Key.Text == text)
            return int(i);
    return -1;
}

int TChartSourceList::IndexOfDataSet(const TDataSet* dataSet) const
{
    // Unopened entries have a null DataSet, so a null search would otherwise match one of them.
    if (!dataSet)
        return -1;
    for (qsizetype i = 0; i < Entries.size(); ++i)
        if (Entries[i].DataSet == dataSet)
            return int(i);
    return -1;
}

QList<TChartSourceList::TEntry> TChartSourceList::PruneUnused(const TDBChart& chart)
{
    const QList<TChartSeries*>& layers = chart.SeriesList();
    const auto used = [&](const TEntry& entry) {
        return std::any_of(layers.cbegin(), layers.cend(), [&](const TChartSeries* s) {
            if (entry.DataSet)
                return s->DataSource() == entry.DataSet;
            return !s->DataSource() && entry.Id != 0 && s->SourceId == entry.Id;
        });
    };
    QList<TEntry> dropped;
    // Going backwards keeps the indexes still to visit valid after takeAt, and prepend restores
    // list order: with only B used in A, B, C, the result is A, C.
    for (qsizetype i = Entries.size() - 1; i >= 0; --i)
        if (!used(Entries[i]))
            dropped.prepend(Entries.takeAt(i));
    return dropped;
}
