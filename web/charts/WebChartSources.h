#pragma once
// Where a chart on the web takes its data from, for one request: statements and
// tables of the served database and query documents of its repository. The query
// page gives the served ones (ServedChartSources); the data sets and runs belong to
// the caller, who frees them before the answer goes.
#include <QString>
#include <QStringList>
#include <memory>

class TDataSet;
struct TWebDocumentRun;

// A query document that ran for a chart: it owns the result data set its layers
// draw.
class TWebChartQueryRun {
public:
    virtual ~TWebChartQueryRun() = default;
    virtual TDataSet* ResultTable() const = 0;
};

class TWebChartSources {
public:
    virtual ~TWebChartSources() = default;
    // The open rows of a statement, with the field mappings. A statement without
    // rows gives a closed data set (its layers stay empty). Raises the database's
    // message.
    virtual std::unique_ptr<TDataSet> OpenSql(const QString& sql) = 0;
    // The open rows of a table (its name without database), with the field mappings.
    virtual std::unique_ptr<TDataSet> OpenTable(const QString& tableName) = 0;
    // Whether the query document stored under the path (as the chart document
    // holds it: its first part is replaced by the served database) names a dialog
    // file, so that its run needs the values the dialog posts. Raises when the
    // document cannot be loaded or read.
    virtual bool NeedsDialog(const QString& documentPath) = 0;
    // Runs the query document with the request's posted values, for a chart: the
    // run when it ran and gives a data set. Otherwise nothing, and the lines hold
    // what the run wrote in its place (its dialog or upload page, or the paragraph
    // that the document gives no data).
    virtual std::unique_ptr<TWebChartQueryRun> RunChartSourceQuery(const QString& documentPath, QStringList& lines) = 0;
};

// The sources of the served database for the request the calling thread serves.
// Query documents run with what the run's request posted or uploaded; without a run
// they cannot run (RunChartSourceQuery raises).
std::unique_ptr<TWebChartSources> ServedChartSources(TWebDocumentRun* run = nullptr);
