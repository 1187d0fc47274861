/*
 * Opens the data behind a chart's layers from the served database: statements, whole tables and
 * query documents. Statements and tables come back as data sets the caller owns, while a query
 * document's runner is wrapped so that its result table lives as long as the wrapper. Only query
 * documents need the web request's run.
 */
#include "web/charts/WebChartSources.h"

#include "web/application/WebConnection.h"
#include "web/mappings/WebFieldMappings.h"
#include "web/repository/RepositoryDocumentLoader.h"
#include "web/runners/WebStatementRunner.h"
#include "platform/base/Exception.h"
#include "web/html/HtmlText.h"
#include "web/query/WebQueryRunner.h"
#include "core/query/QueryXml.h"
#include "platform/data/Query.h"
#include "platform/data/Table.h"

namespace {

// A query document's run for a chart: the runner owns the result table.
class TChartQueryRun final : public TWebChartQueryRun {
public:
    explicit TChartQueryRun(std::unique_ptr<TWebQueryRunner> runner) : FRunner(std::move(runner)) {}
    // Lent, not given: the pointer is good only while this object, and with it the runner, exists.
    TDataSet* ResultTable() const override { return FRunner->GetResultTable(); }

private:
    std::unique_ptr<TWebQueryRunner> FRunner;
};

class TServedChartSources final : public TWebChartSources {
public:
    explicit TServedChartSources(TWebDocumentRun* run) : FRun(run) {}

    std::unique_ptr<TDataSet> OpenSql(const QString& sql) override
    {
        auto query = std::make_unique<TQuery>();
        query->SetDatabaseName(WebDatabaseAlias());
        RunWebQueryWithParam(query.get(), sql, true, false, QString(), false);
        return query;
    }

    std::unique_ptr<TDataSet> OpenTable(const QString& tableName) override
    {
        auto table = std::make_unique<TTable>();
        table->SetDatabaseName(WebDatabaseAlias());
        table->SetTableName(tableName);
        table->Open();
        ApplyWebFieldMappings(WebDatabaseAlias(), table.get(), nullptr);
        return table;
    }

    bool NeedsDialog(const QString& documentPath) override
    {
        QStringList lines;
        LoadRepositoryFileLines(lines, documentPath);
        TQueryXml document;
        document.Load(lines);
        // A missing element and an empty one both mean that no dialog is needed.
        return !QueryXml::OptionalText(document.Root(), "对话框文件").value_or(QString()).isEmpty();
    }

    std::unique_ptr<TWebChartQueryRun> RunChartSourceQuery(const QString& documentPath, QStringList& lines) override
    {
        // Checked before the document is loaded, so a call without a run fails with this message
        // and not on a null pointer below.
        if (!FRun)
            throw Exception(QStringLiteral("查询文档 [%1] 只能在网页的请求中运行.").arg(documentPath));
        QStringList document;
        LoadRepositoryFileLines(document, documentPath);
        auto runner = std::make_unique<TWebQueryRunner>(*FRun);
        if (!runner->RunDocument(lines, document, true))
            return nullptr;
        // A run can succeed and still give no data set; the caller then gets null, and the
        // paragraph tells the visitor why.
        if (!runner->IsDataSet()) {
            // As the page has always written it: no closing tag.
            lines << QStringLiteral("<p class=\"normal\">[") + EscapeHtmlText(runner->Title()) + QStringLiteral("] 无可用数据.");
            return nullptr;
        }
        return std::make_unique<TChartQueryRun>(std::move(runner));
    }

private:
    // Not owned and may be null; when given, it must outlive this object.
    TWebDocumentRun* FRun;
};

} // namespace

std::unique_ptr<TWebChartSources> ServedChartSources(TWebDocumentRun* run)
{
    return std::make_unique<TServedChartSources>(run);
}
