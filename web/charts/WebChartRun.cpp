/*
 * Decides what a chart document is answered with and, when that is a picture, gathers the data and
 * draws it. The document is parsed and its query sources are asked about dialogs; then either
 * lines are returned or the sources are opened, bound to the layers and drawn. A holder keeps the
 * opened data alive through drawing, while the source entries carry plain pointers into it.
 */
#include "web/charts/WebChartRun.h"

#include "web/charts/WebChartSources.h"
#include "core/charts/ChartDocument.h"
#include "core/query/QueryRunners.h"
#include "platform/base/Exception.h"
#include "platform/chart/DBChart.h"
#include "platform/data/DataSet.h"

#include <QUrl>
#include <vector>

namespace {

const QString ChartField = QStringLiteral("chart");

// What was opened for the sources of one request, freed from the last to the first.
class TOpenedChartSources {
public:
    // Has a slot for each source from the start, so they can be filled by index in any order, as
    // the dialog's source comes first.
    explicit TOpenedChartSources(int count) : FSources(size_t(count)) {}
    ~TOpenedChartSources()
    {
        // A vector's own destructor promises no order for its elements, so they are taken off the
        // back one by one.
        while (!FSources.empty())
            FSources.pop_back();
    }
    TOpenedChartSources(const TOpenedChartSources&) = delete;
    TOpenedChartSources& operator=(const TOpenedChartSources&) = delete;

    TDataSet* Hold(int index, std::unique_ptr<TDataSet> dataSet)
    {
        FSources[size_t(index)].DataSet = std::move(dataSet);
        return FSources[size_t(index)].DataSet.get();
    }
    TDataSet* Hold(int index, std::unique_ptr<TWebChartQueryRun> run)
    {
        FSources[size_t(index)].Run = std::move(run);
        const TWebChartQueryRun* held = FSources[size_t(index)].Run.get();
        return held ? held->ResultTable() : nullptr;
    }

private:
    struct TSource {
        std::unique_ptr<TWebChartQueryRun> Run;
        std::unique_ptr<TDataSet> DataSet;
    };
    std::vector<TSource> FSources;
};

} // namespace

QStringList ChartDocumentLinesOf(const QByteArray& content, const QString& fileName)
{
    // Source lines besides the component text are a few statements long.
    const qsizetype most = TComponentTextLimits().MaxLength + 1024 * 1024;
    if (content.size() > most)
        throw Exception(QStringLiteral("图表文档 [%1] 太大 (%2 字节, 最多 %3 字节),不能显示.").arg(fileName).arg(content.size()).arg(most));
    return DocumentContentLines(content);
}

QString ChartPictureLink(const TWebFields& queryFields)
{
    // Fields id=5, Chart=0 and name=a&b give the address query?id=5&name=a%26b&chart=1: the old
    // chart field is dropped whatever its letter case, and the trailing "&" joins the new one.
    QString query;
    for (const auto& [name, value] : queryFields.Items()) {
        if (name.compare(ChartField, Qt::CaseInsensitive) == 0)
            continue;
        query += QString::fromLatin1(QUrl::toPercentEncoding(name)) + u'=' + QString::fromLatin1(QUrl::toPercentEncoding(value))
               + u'&';
    }
    return QStringLiteral("<img src=\"query?") + query + ChartField + QStringLiteral("=1\">");
}

TWebChartAnswer RunWebChartDocument(const QStringList& documentLines, const TWebChartRequest& request,
                                    TWebChartSources& sources)
{
    TWebChartAnswer answer;
    TChartDocument document = ReadChartDocument(documentLines);
    QList<TChartSourceList::TEntry>& entries = document.Sources.Entries;

    int dialogSource = -1;
    int dialogs = 0;
    for (int i = 0; i < entries.size(); ++i) {
        const TChartSourceKey& key = entries[i].Key;
        // The kind is tested first, so statements and tables are never loaded as documents.
        if (key.Kind == TChartSourceKey::skQueryDocument && sources.NeedsDialog(key.Text)) {
            ++dialogs;
            dialogSource = i;
        }
    }
    if (dialogs >= 2) {
        answer.Lines.append(TwoDialogSourcesParagraph);
        return answer;
    }

    TOpenedChartSources opened(int(entries.size()));
    // The one dialog source runs before the others, so nothing else is opened when it still has to
    // ask for values.
    if (dialogSource >= 0) {
        // The post of the dialog is answered with the picture at once.
        entries[dialogSource].DataSet =
            opened.Hold(dialogSource, sources.RunChartSourceQuery(entries[dialogSource].Key.Text, answer.Lines));
        if (!entries[dialogSource].DataSet)
            return answer;
    } else if (request.QueryFields.Value(ChartField) != QLatin1String("1")) {
        answer.Lines.append(QStringLiteral("<p>"));
        answer.Lines.append(ChartPictureLink(request.QueryFields));
        return answer;
    }

    for (int i = 0; i < entries.size(); ++i) {
        TChartSourceList::TEntry& entry = entries[i];
        switch (entry.Key.Kind) {
        case TChartSourceKey::skSql:
            entry.DataSet = opened.Hold(i, sources.OpenSql(entry.Key.Text));
            break;
        case TChartSourceKey::skTable:
            entry.DataSet = opened.Hold(i, sources.OpenTable(entry.Key.Text));
            break;
        default:
            // The dialog's source ran above; running it again would execute the query twice and
            // replace the run already held.
            if (i != dialogSource) {
                // What a source without data writes is no part of a picture.
                QStringList unused;
                entry.DataSet = opened.Hold(i, sources.RunChartSourceQuery(entry.Key.Text, unused));
            }
            break;
        }
    }
    BindChartLayers(*document.Chart, document.LayerIds, document.Sources);
    answer.Picture = DrawChartPicture(*document.Chart, request.Format, request.FileName);
    // A run that succeeded may have written lines too; the picture takes the page's place, so they
    // are dropped.
    answer.Lines.clear();
    return answer;
}
