#pragma once
#include "platform/data/FieldDefs.h"
#include "platform/data/RowSource.h"
#include <QSqlDatabase>
#include <memory>

class TBulkInsert;

// Appends rows to a local table (made by the caller, closed) in one transaction,
// many rows per statement; nothing is written unless Commit is reached. The table
// is a table file of a folder, or a table of a SQLite database this thread has open
// (written on that database's own connection).
class TLocalTableWriter {
public:
    TLocalTableWriter(const QString& databaseName, const QString& tableName, const TFieldDefs& fields);
    ~TLocalTableWriter();
    TLocalTableWriter(const TLocalTableWriter&) = delete;
    TLocalTableWriter& operator=(const TLocalTableWriter&) = delete;

    // One value per field, in the form a field of its type holds.
    void Add(const TRecord& row);
    void Commit();

private:
    void Close();
    void Release();
    TFieldDefs FFields;
    QSqlDatabase FDb;
    bool FOwnsDb = false;  // a table file's own connection, closed with the writer
    std::unique_ptr<TBulkInsert> FInsert;
    bool FCommitted = false;
};
