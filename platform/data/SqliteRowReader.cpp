/*
 * Steps through one prepared SELECT and gives the current row's values either raw, as pointers
 * into the engine's memory, or converted to QVariant. Values may be read only after Next has
 * returned true, and a raw one must be used or copied before the next step. The connection is
 * borrowed, so it has to outlive the reader, which owns just the statement.
 */
#include "platform/data/SqliteRowReader.h"
#include "platform/data/Connection.h"
#include "platform/data/SqliteFile.h"
#include <sqlite3.h>

TSqliteRowReader::TSqliteRowReader(sqlite3* db, const QString& sql, const QString& context) : FDb(db)
{
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(FDb, text.constData(), int(text.size()), &FStmt, nullptr) != SQLITE_OK) {
        // The error is copied before any other call on the handle can replace it. The statement is
        // finalized here because a constructor that throws gets no destructor call.
        const QSqlError error = SqliteLastError(FDb);
        sqlite3_finalize(FStmt);
        RaiseSqlError(context, error);
    }
}

TSqliteRowReader::~TSqliteRowReader()
{
    sqlite3_finalize(FStmt);
}

bool TSqliteRowReader::Next()
{
    // Stepping a statement that was reset would run the SELECT again from its first row, so the
    // end is remembered.
    if (FDone)
        return false;
    const int step = sqlite3_step(FStmt);
    if (step == SQLITE_ROW)
        return true;
    FDone = true;
    if (step != SQLITE_DONE)
        FError = SqliteLastError(FDb);
    // Done, the statement holds no read on the tables any more.
    sqlite3_reset(FStmt);
    return false;
}

int TSqliteRowReader::ColumnCount() const
{
    return sqlite3_column_count(FStmt);
}

TRawCell TSqliteRowReader::Cell(int column) const
{
    TRawCell cell;
    switch (sqlite3_column_type(FStmt, column)) {
    case SQLITE_INTEGER:
        cell.Kind = TRawCell::ckInteger;
        cell.Integer = sqlite3_column_int64(FStmt, column);
        break;
    case SQLITE_FLOAT:
        cell.Kind = TRawCell::ckReal;
        cell.Real = sqlite3_column_double(FStmt, column);
        break;
    case SQLITE_TEXT:
        cell.Kind = TRawCell::ckText;
        // The text is asked for before its size: this call may convert the value to UTF-8, and the
        // byte count must be that of the converted form.
        cell.Bytes = reinterpret_cast<const char*>(sqlite3_column_text(FStmt, column));
        cell.Size = sqlite3_column_bytes(FStmt, column);
        break;
    case SQLITE_BLOB:
        cell.Kind = TRawCell::ckBlob;
        cell.Bytes = static_cast<const char*>(sqlite3_column_blob(FStmt, column));
        cell.Size = sqlite3_column_bytes(FStmt, column);
        break;
    default:
        break;
    }
    return cell;
}

QVariant TSqliteRowReader::Value(int column) const
{
    switch (sqlite3_column_type(FStmt, column)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(FStmt, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(FStmt, column));
    case SQLITE_BLOB:
        // A blob of no bytes comes as a null pointer with size 0, which gives an empty QByteArray.
        return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(FStmt, column)),
                                   sqlite3_column_bytes(FStmt, column)));
    case SQLITE_NULL:
        return QVariant(QMetaType::fromType<QString>());
    default: {
        // Sound UTF-8 reads the same either way, and reading it as UTF-8 leaves the
        // engine's UTF-8 of the value (a Cell taken before) in place. Anything else
        // goes through the engine's UTF-16, as Qt's driver reads it.
        const auto* utf8 = reinterpret_cast<const char*>(sqlite3_column_text(FStmt, column));
        const int size = sqlite3_column_bytes(FStmt, column);
        if (IsPlainUtf8(utf8, size))
            return QVariant(TextOfUtf8(utf8, size));
        // The size is in bytes and QString counts UTF-16 units: 6 bytes make 3 QChars.
        return QVariant(QString(static_cast<const QChar*>(sqlite3_column_text16(FStmt, column)),
                                sqlite3_column_bytes16(FStmt, column) / qsizetype(sizeof(QChar))));
    }
    }
}
