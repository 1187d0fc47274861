#include "web/charts/WebChartSources.h"

#include "web/application/WebConnection.h"
#include "web/mappings/WebFieldMappings.h"
#include "web/repository/RepositoryDocumentLoader.h"
#include "web/runners/WebStatementRunner.h"
#include "core/common/NotAvailable.h"
#include "core/query/QueryXml.h"
#include "platform/data/Query.h"
#include "platform/data/Table.h"

namespace {

class TServedChartSources final : public TWebChartSources {
public:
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
        return !QueryXml::OptionalText(document.Root(), "对话框文件").value_or(QString()).isEmpty();
    }

    std::unique_ptr<TWebChartQueryRun> RunChartSourceQuery(const QString&, QStringList&) override
    {
        RaiseNotAvailable(QStringLiteral("Web查询文档数据源"));
    }
};

} // namespace

std::unique_ptr<TWebChartSources> ServedChartSources()
{
    return std::make_unique<TServedChartSources>();
}
