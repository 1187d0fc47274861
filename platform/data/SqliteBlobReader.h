#pragma once
#include "platform/data/SqliteFile.h"

#include <QIODevice>

struct sqlite3_blob;

// One value (a blob or a text) of one row of a SQLite file, read in pieces as they
// are asked for, so that a large value is never held whole. The reader has a
// connection of its own whose read transaction begins with the first statement run
// on Db(): the row found there and the value read later are of one state of the
// file, whatever other connections write meanwhile, and those writers are not held
// up. The transaction ends when the reader closes.
class TSqliteBlobReader final : public QIODevice {
public:
    // Opens the file; throws naming `what` and the path.
    TSqliteBlobReader(const QString& path, const QString& what);
    ~TSqliteBlobReader() override;
    TSqliteBlobReader(const TSqliteBlobReader&) = delete;
    TSqliteBlobReader& operator=(const TSqliteBlobReader&) = delete;

    // For the statements that find the row, in the reader's transaction.
    QSqlDatabase& Db() { return FFile.Db(); }
    // Opens the column of the row for reading from its start; throws when the
    // value cannot be read (no such row, or a number or null).
    void OpenValue(const QString& table, const QString& column, qint64 rowid);

    bool isSequential() const override { return false; }
    qint64 size() const override;
    void close() override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    void CloseValue();
    TSqliteFile FFile;
    sqlite3_blob* FBlob = nullptr;
    int FSize = 0;
};
