#pragma once
#include "platform/data/Database.h"

// A database of one engine object for its result table and work tables, held in
// memory: SQLite's temporary database of a single connection. Its pages stay in
// that connection's page cache and go to an anonymous file (deleted as it is made)
// only when they outgrow the cache, so a big result costs disk, never more than the
// cache of memory. Nothing of it is shared: no file name, no lock another
// connection or thread waits on. It is registered in the session of the thread
// that made it under a fresh name, by which tables and queries of that thread find
// it; the object's end closes it and everything in it goes.
class TResultDatabase : public TDatabase {
    Q_OBJECT
public:
    TResultDatabase();
    ~TResultDatabase() override;

    // A table name not given out before by this object. Nobody else makes tables
    // here, so no name needs reserving as in a shared folder.
    QString NewTableName() { return QStringLiteral("QM%1").arg(++FTables); }

private:
    int FTables = 0;
};
