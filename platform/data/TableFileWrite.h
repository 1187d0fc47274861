#pragma once
#include "platform/data/SqliteFile.h"

// A write transaction on a table file, begun at once: the lock every SQLite writer
// honours, taken within the busy timeout or refused with
// "表 [%s] 正被另一用户使用,请稍后再试.". It always holds the file that the table's
// name names while the lock is held; rows read meanwhile are the table's latest.
// Replacing, renaming and deleting a table file, appending rows in bulk and
// emptying a table run under it, so that no other process's write is lost.
class TTableFileWrite {
public:
    // With `work` (the path of a work file being built aside) that file is attached
    // first, for ReplaceWithWork, and the lock covers the table's file only.
    TTableFileWrite(const QString& folder, const QString& tableName, const QString& work = QString());
    // Not committed: rolled back.
    ~TTableFileWrite();
    TTableFileWrite(const TTableFileWrite&) = delete;
    TTableFileWrite& operator=(const TTableFileWrite&) = delete;

    QSqlDatabase& Db() { return FFile.Db(); }
    TSqliteFile& File() { return FFile; }
    const QString& TableName() const { return FTable; }
    void Commit();
    // Gives the file the content of the work file (complete and closed by now):
    // its tables with their rows and rowids, indexes and triggers take the place of
    // the file's own, in this transaction. The file stays the file other processes
    // have open, so they go on with it: a new file renamed over a file in use would
    // share its write-ahead log and lock file with the old one.
    void ReplaceWithWork();
    // Before the table's name goes to another file (a rename): waits (within the
    // busy timeout) until every committed page is in the file itself and none only
    // in the write-ahead log, which stays with the old name. Readers of other
    // processes that hold an older view of the table delay this.
    void SettleLog();

private:
    TSqliteFile FFile;
    QString FTable;
    bool FOpen = false;
    bool FAttached = false;
};
