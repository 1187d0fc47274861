/*
 * Opens a chart's data from a statement, a table or a query document, and reads it again on
 * demand. Each entry carries an object and a data set: for statements and tables they are the
 * same, for a document the object is the wrapper around its runner. Refreshing picks its way by
 * the type of that object.
 */
#include "desktop/charts/ChartSources.h"
#include "core/common/db/DataSetFactory.h"
#include "core/query/ParseQuery.h"
#include "core/query/QueryRunners.h"
#include "platform/base/Exception.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"

TQueryDocumentSource::TQueryDocumentSource(std::unique_ptr<TParseQuery> runner, QObject* owner)
    : QObject(owner), FRunner(std::move(runner))
{
}

TQueryDocumentSource::~TQueryDocumentSource() = default;

TDataSet* TQueryDocumentSource::DataSet() const
{
    return FRunner->GetResultDataSet();
}

TQueryDocumentSource* OpenQueryDocumentSource(const QString& path, QObject* owner)
{
    return new TQueryDocumentSource(OpenQueryDataSource(path), owner);
}

TDataSet* OpenSqlSource(const QString& databaseName, const QString& sql, QObject* owner)
{
    int rowsAffected = -1;
    // Held here so that an inactive data set is destroyed when the exception leaves; a null result
    // skips the check and is returned as it is.
    std::unique_ptr<TDataSet> data(OpenQuery(databaseName, sql, owner, &rowsAffected, false, false, true, true, nullptr));
    if (data && !data->Active())
        throw Exception(QStringLiteral("SQL 语句没有返回数据集,不能作为图层的数据源."));
    return data.release();
}

TChartSourceList::TEntry OpenChartSource(const TChartSourceKey& key, const QString& databaseName, QObject* owner)
{
    TChartSourceList::TEntry entry;
    entry.Key = key;
    switch (key.Kind) {
    case TChartSourceKey::skSql:
        entry.DataSet = OpenSqlSource(databaseName, key.Text, owner);
        entry.Object = entry.DataSet;
        break;
    case TChartSourceKey::skTable:
        entry.DataSet = OpenTable(databaseName, key.Text, owner, true, true);
        entry.Object = entry.DataSet;
        break;
    default: {
        TQueryDocumentSource* source = OpenQueryDocumentSource(key.DocumentPathOn(databaseName), owner);
        entry.Object = source;
        entry.DataSet = source->DataSet();
        break;
    }
    }
    return entry;
}

void RefreshChartSource(const TChartSourceList::TEntry& entry)
{
    if (auto* source = qobject_cast<TQueryDocumentSource*>(entry.Object)) {
        source->Runner().Refresh();
        return;
    }
    auto* data = qobject_cast<TDataSet*>(entry.Object);
    if (!data)
        return;
    // Labels are saved before closing and put back by position, not by field name. With three
    // saved labels and five fields after reopening, the last two keep the labels that opening gave
    // them.
    QStringList labels;
    for (TField* field : data->FieldList())
        labels.append(field->DisplayLabel());
    data->Close();
    data->Open();
    for (int i = 0; i < data->FieldCount() && i < labels.size(); ++i)
        data->Fields(i)->SetDisplayLabel(labels[i]);
}
