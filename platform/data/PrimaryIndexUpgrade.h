#pragma once
#include <QString>

class TCustomConnection;

// SQLite databases were given named primary indexes as unique indexes of that name
// before such indexes became primary keys; a table made so reads without a key, and
// a copy of it into a local folder, where a key is required, is refused.
//
// Makes the unique index `index` the primary key of `table` under the index's name:
// in one write transaction, taken as every writer of the file takes it, the table is
// made again with the key and gets back every row with its rowid, its other indexes
// and its triggers; views over it read it as before. Returns whether the table changed. Nothing changes where the
// table is missing, has a key already or holds no unique index of that name, where
// the connection may not write (a read-only file or folder), and on every other
// engine: a local folder reads such an index as its key and a server made keys.
// Throws with the engine's reason (another user's write lock held past the busy
// timeout, a full disk); the table is then as it was.
bool MakeUniqueIndexThePrimaryKey(TCustomConnection* conn, const QString& table, const QString& index);
