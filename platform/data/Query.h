#pragma once
#include "platform/data/DataSet.h"
#include "platform/data/Params.h"
#include "platform/base/Exception.h"
#include <memory>

class TPreparedStatements;

// Raised by TQuery::Open when the statement ran but returned no result set; the
// statement's changes are done and RowsAffected says how many rows it touched.
class ENoResultSet : public Exception {
public:
    explicit ENoResultSet(int rowsAffected);
    int RowsAffected;
};

// A statement on a database or on a second route. Parameters may be named
// (":name", ":dialog.名称.begin1") or positional (":1", "?"). A live request on a
// single-table select makes the result editable, written back by key.
class TQuery : public TDataSet {
    Q_OBJECT
public:
    explicit TQuery(QObject* owner = nullptr);
    ~TQuery() override;

    QString DatabaseName() const { return FDatabaseName; }
    void SetDatabaseName(const QString& name) { FDatabaseName = name; }
    void SetConnection(TCustomConnection* connection) { FRouteConn = connection; }
    QString SQL() const { return FSql; }
    void SetSQL(const QString& sql);
    TParams& Params() { return FParams; }
    TParam& ParamByName(const QString& name) { return FParams.ParamByName(name); }
    bool RequestLive = false;
    // Keeps its statements prepared and described after closing, so that opening
    // one of them again with new parameter values (a statement run once per row of
    // another result) neither prepares nor describes it again. For statements that
    // are read only; a live request and local SQL on table folders prepare anew.
    void SetKeepPrepared(bool keep);

    // Runs a statement without result set; returns the rows it touched.
    int ExecSQL();
    int RowsAffected() const { return FRowsAffected; }
    TCustomConnection* ResolveConnection();

protected:
    void OpenCursor() override;
    void CloseCursor() override;
    void PrepareWriter(TRowWriter& writer) override;

private:
    // Opening runs these steps: the statement as the engine runs it, the fields of
    // its result, and for a live single-table select what writes rows back.
    struct TStatement;
    TStatement PrepareStatement();
    void DescribeFields(const TStatement& statement);
    void MakeWritable(const TStatement& statement);
    QVariantList BindValues() const;
    QString FDatabaseName, FSql;
    TCustomConnection* FRouteConn = nullptr;
    TParams FParams;
    TParsedSql FParsed;
    int FRowsAffected = -1;
    QStringList FHeldFiles;
    int FHeldSlot = -1;
    std::unique_ptr<TPreparedStatements> FKept;
    TCustomConnection* FKeptConn = nullptr;
    QMetaObject::Connection FKeptClosing;
};
