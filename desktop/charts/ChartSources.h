#pragma once
// Opening and refreshing the data sources of a chart window. SQL and table sources
// are data sets the window owns; a query document's source is the document's runner
// wrapped in an object the window owns, whose result data set feeds the layers.
#include "core/charts/ChartSourceList.h"

#include <QObject>
#include <memory>

class TParseQuery;

// A query document run as a layer's source: it owns the runner.
class TQueryDocumentSource : public QObject {
    Q_OBJECT
public:
    TQueryDocumentSource(std::unique_ptr<TParseQuery> runner, QObject* owner);
    ~TQueryDocumentSource() override;
    TParseQuery& Runner() const { return *FRunner; }
    // The runner's result data set.
    TDataSet* DataSet() const;

private:
    std::unique_ptr<TParseQuery> FRunner;
};

// Runs the query document of the path (on the database its first part names) as a
// source owned by owner. A cancelled parameter dialog aborts silently; a document
// without data set raises "[" + title + "] 无可用数据.".
TQueryDocumentSource* OpenQueryDocumentSource(const QString& path, QObject* owner);

// Opens the statement on the database with the display mappings, as a data set
// owned by owner; none when the database cannot be connected (a cancelled login).
// A statement that yields no rows (one that changes data) is refused with
// "SQL 语句没有返回数据集,不能作为图层的数据源.", so a chart never runs it again on
// its refreshes.
TDataSet* OpenSqlSource(const QString& databaseName, const QString& sql, QObject* owner);

// Opens the source of the key on the database the chart's document was opened from:
// a statement or a table there, or the query document of the same folder path in
// that database's repository. The entry keeps the key; its object and data set are
// none when the database cannot be connected.
TChartSourceList::TEntry OpenChartSource(const TChartSourceKey& key, const QString& databaseName, QObject* owner);

// Reads the entry's source again: a data set is closed and opened, its fields
// keeping the display labels they had; a runner runs its document again into its
// result data set. An entry without object is left alone.
void RefreshChartSource(const TChartSourceList::TEntry& entry);
