#pragma once
#include "platform/data/RawCell.h"
#include <QSqlError>
#include <QString>

class QSqlDatabase;
struct sqlite3;
struct sqlite3_stmt;

// The rows of one SELECT on a SQLite connection, read through the engine's own
// interface: each value as the engine holds it (a TRawCell), or as the QVariant
// Qt's SQLite driver would give for it, so that a reader that must convert a value
// sees what it saw before. Reads forward only.
class TSqliteRowReader {
public:
    // Raises with `context` when the statement does not prepare.
    TSqliteRowReader(sqlite3* db, const QString& sql, const QString& context);
    ~TSqliteRowReader();
    TSqliteRowReader(const TSqliteRowReader&) = delete;
    TSqliteRowReader& operator=(const TSqliteRowReader&) = delete;

    // The next row; false at the end and when the engine failed (LastError says why).
    bool Next();
    const QSqlError& LastError() const { return FError; }
    int ColumnCount() const;
    // Valid until the next call on this column or the next row.
    TRawCell Cell(int column) const;
    // NULL as a null QString, whole numbers as qlonglong, reals as double, text as
    // QString, bytes as QByteArray: the forms of Qt's SQLite driver.
    QVariant Value(int column) const;

private:
    sqlite3* FDb;
    sqlite3_stmt* FStmt = nullptr;
    QSqlError FError;
    bool FDone = false;
};
