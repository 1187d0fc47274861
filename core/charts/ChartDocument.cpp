/*
 * Reads and writes chart documents, in which ids tie the chart's layers to its data sources.
 * ReadChartDocument builds the chart, the source entries and the layer ids, without data sets;
 * once the caller has opened the sources, BindChartLayers attaches them to the layers.
 * ChartDocumentLines goes the other way, and ChartDocumentContent turns its lines into bytes. A
 * layer whose source did not open carries its id in SourceId from binding to writing, so the tie
 * survives a save.
 */
#include "core/charts/ChartDocument.h"

#include "core/charts/ComponentText.h"
#include "platform/base/Exception.h"
#include "platform/chart/ChartSeries.h"
#include "platform/chart/DBChart.h"

#include <QSet>

namespace {

QList<int> IdsOfLine(const QString& line)
{
    QList<int> ids;
    // Splitting an empty string gives one empty piece, which ChartDocumentInteger would refuse; a
    // chart without layers has such a line.
    if (line.isEmpty())
        return ids;
    for (const QString& piece : line.split(QLatin1Char(',')))
        ids.append(ChartDocumentInteger(piece));
    return ids;
}

// The id each entry is written with.
QList<int> WrittenIds(const TChartSourceList& sources)
{
    QList<int> ids(sources.Count(), 0);
    QSet<int> taken;
    // The first entry with a given nonzero id keeps it; zero and repeated ids are numbered in the
    // second pass, when all kept ids are known. Ids 3, 0, 3, 1 are written as 3, 2, 4, 1.
    for (int i = 0; i < sources.Count(); ++i) {
        const int id = sources.Entries[i].Id;
        if (id != 0 && !taken.contains(id)) {
            ids[i] = id;
            taken.insert(id);
        }
    }
    int next = 1;
    for (int i = 0; i < sources.Count(); ++i) {
        if (ids[i] != 0)
            continue;
        while (taken.contains(next))
            ++next;
        ids[i] = next;
        taken.insert(next);
    }
    return ids;
}

} // namespace

TChartDocument ReadChartDocument(const QStringList& lines, const TComponentTextLimits& limits)
{
    TChartDocument document;
    const int count = ChartDocumentInteger(lines.value(1));
    if (count < 0)
        throw Exception(QStringLiteral("'%1' 不是有效的数据源个数.").arg(lines.value(1)));
    // The sum is made in qsizetype because count + 2 could overflow an int.
    const QStringList textLines = lines.mid(qsizetype(count) + 2);
    std::unique_ptr<TChartComponent> component = ComponentFromText(textLines.join(QStringLiteral("\r\n")), limits);
    auto* chart = qobject_cast<TDBChart*>(component.get());
    if (!chart)
        throw Exception(QStringLiteral("图表文档中的组件 [%1] 不是图表.").arg(QString::fromLatin1(component->metaObject()->className())));
    // Ownership moves after the cast has succeeded; until then component frees the object if an
    // exception leaves.
    component.release();
    document.Chart.reset(chart);

    QList<int> sourceIds;
    for (int i = 0; i < count; ++i) {
        const QString line = lines.value(i + 2);
        const qsizetype bar = line.indexOf(QLatin1Char('|'));
        const int id = ChartDocumentInteger(bar < 0 ? line : line.left(bar));
        TChartSourceList::TEntry entry;
        // The first bar is the separator: "3|0|SELECT 1" gives id 3 and key "0|SELECT 1". Without
        // a bar the key is empty and FromString throws.
        entry.Key = TChartSourceKey::FromString(bar < 0 ? QString() : line.mid(bar + 1));
        entry.Id = id;
        document.Sources.Entries.append(entry);
        sourceIds.append(id);
    }
    document.LayerIds = IdsOfLine(lines.value(0));
    // 0 stands for a layer without a source (unless a source line carries 0, as
    // documents whose unreadable sources were written with 0 have it).
    for (const int id : document.LayerIds)
        if (id != 0 && !sourceIds.contains(id))
            throw Exception(QStringLiteral("图表文档的图层数据源 [%1] 没有对应的数据源行.").arg(id));
    if (document.LayerIds.size() > chart->SeriesCount())
        throw Exception(QStringLiteral("图表文档的第一行有 %1 个数据源,多于图表的 %2 个图层.")
                            .arg(document.LayerIds.size())
                            .arg(chart->SeriesCount()));
    return document;
}

void BindChartLayers(TDBChart& chart, const QList<int>& layerIds, const TChartSourceList& sources)
{
    for (int k = 0; k < layerIds.size() && k < chart.SeriesCount(); ++k) {
        TChartSeries* layer = chart.Series(k);
        const int id = layerIds[k];
        const auto entry = std::find_if(sources.Entries.cbegin(), sources.Entries.cend(),
                                        [id](const TChartSourceList::TEntry& e) { return e.Id == id; });
        if (entry == sources.Entries.cend())
            continue;
        layer->SetDataSource(entry->DataSet);
        // A bound layer is found by its data set when written, so the id is kept just for a layer
        // left without one.
        layer->SourceId = entry->DataSet ? 0 : id;
    }
}

QStringList ChartDocumentLines(const TDBChart& chart, const TChartSourceList& sources)
{
    const QList<int> ids = WrittenIds(sources);
    QStringList layerIds;
    for (const TChartSeries* layer : chart.SeriesList()) {
        // Stays 0 for a layer without a source and for one whose data set is not in the list.
        int id = 0;
        if (const int index = sources.IndexOfDataSet(layer->DataSource()); index >= 0) {
            id = ids[index];
        } else if (!layer->DataSource() && layer->SourceId != 0) {
            for (int i = 0; i < sources.Count(); ++i)
                if (!sources.Entries[i].DataSet && sources.Entries[i].Id == layer->SourceId)
                    id = ids[i];
        }
        layerIds.append(QString::number(id));
    }
    QStringList lines;
    lines.append(layerIds.join(QLatin1Char(',')));
    lines.append(QString::number(sources.Count()));
    for (int i = 0; i < sources.Count(); ++i)
        lines.append(QString::number(ids[i]) + QLatin1Char('|') + sources.Entries[i].Key.ToString());
    QString text = ComponentToText(chart);
    // ChartDocumentContent ends each line with CR LF itself, so a final one left here would add an
    // empty line.
    if (text.endsWith(QLatin1String("\r\n")))
        text.chop(2);
    lines.append(text.split(QStringLiteral("\r\n")));
    return lines;
}

QByteArray ChartDocumentContent(const TDBChart& chart, const TChartSourceList& sources)
{
    QByteArray content;
    for (const QString& line : ChartDocumentLines(chart, sources)) {
        content += line.toUtf8();
        content += "\r\n";
    }
    return content;
}
