#pragma once
#include "platform/data/FieldDefs.h"
#include "platform/data/RowSource.h"
#include <QSqlDatabase>
#include <memory>

class TBulkInsert;

// Appends rows to a local table file (made by the caller, closed) in one transaction,
// many rows per statement; nothing is written unless Commit is reached.
class TLocalTableWriter {
public:
    TLocalTableWriter(const QString& folder, const QString& tableName, const TFieldDefs& fields);
    ~TLocalTableWriter();
    TLocalTableWriter(const TLocalTableWriter&) = delete;
    TLocalTableWriter& operator=(const TLocalTableWriter&) = delete;

    // One value per field, in the form a field of its type holds.
    void Add(const TRecord& row);
    void Commit();

private:
    void Close();
    TFieldDefs FFields;
    QSqlDatabase FDb;
    std::unique_ptr<TBulkInsert> FInsert;
    bool FCommitted = false;
};
