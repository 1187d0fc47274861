#pragma once
#include "platform/data/DataSet.h"
#include "platform/data/SqliteFile.h"

// A table by name on a database (an alias, or a folder of local table files) or
// on a second route. On a folder the table is the file NAME.db; its natural order
// is the order rows were inserted in, and Insert places a row before the current one.
class TTable : public TDataSet {
    Q_OBJECT
public:
    explicit TTable(QObject* owner = nullptr);
    ~TTable() override;

    QString DatabaseName() const { return FDatabaseName; }
    void SetDatabaseName(const QString& name) { FDatabaseName = name; }
    // Opens on this connection (an ADO or dbExpress route) instead of the database.
    void SetConnection(TCustomConnection* connection) { FRouteConn = connection; }
    QString TableName() const { return FTableName; }
    void SetTableName(const QString& name);

    // Field names joined by ";" to order the rows by; empty for the natural order.
    QString IndexFieldNames() const { return FIndexFieldNames; }
    void SetIndexFieldNames(const QString& names);
    TIndexDefs& IndexDefs() { return FIndexDefs; }

    bool Exists();
    // Reads the field and index definitions of the existing table.
    void UpdateDefs();
    // Makes the table from FieldDefs and IndexDefs (replacing one of that name).
    void CreateTable();
    // The same unless a table of the name exists, also one another process made a
    // moment ago: false then, and that table stays as it is.
    bool CreateNewTable();
    void EmptyTable();
    void DeleteTable();
    void RenameTable(const QString& newName);
    // A table file of a folder (not SQL-based).
    bool IsLocal();
    // The connection the table lives on (connects the database when needed).
    TCustomConnection* ResolveConnection();

protected:
    void OpenCursor() override;
    void CloseCursor() override;
    void PrepareWriter(TRowWriter& writer) override;
    void NaturalOrderChanged() override;
    void RefreshCursor() override;

private:
    friend class TBatchMove;
    void MakeTable(bool ownTransaction);
    TCustomConnection* ConnectionToCreate();
    QString QualifiedName();
    void CheckClosed(const char* what);
    // FSelect and its order over the table, in natural order or by FIndexFieldNames.
    void BuildStatement(TCustomConnection* conn);
    // The table's file again, after another process replaced it; raises when the
    // table is gone or its fields changed.
    QSqlDatabase ReopenFile();
    QString FDatabaseName, FTableName, FIndexFieldNames;
    TCustomConnection* FRouteConn = nullptr;
    TIndexDefs FIndexDefs;
    TSqliteFile FFile;  // a table file's own connection
};
