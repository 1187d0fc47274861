#pragma once
#include <QString>

class TCustomConnection;

// A system table that a SQLite database got before named primary indexes became
// primary keys holds its primary index (the one its specification names with
// option 0) as a unique index. On a connection that may write, such a table gets
// its key, its rows as they were (MakeUniqueIndexThePrimaryKey), so that it copies
// into a local folder like any other; elsewhere nothing changes. Kept apart from
// making missing system tables: it changes only what an older program made.
// Throws with the engine's reason; the table is then as it was.
void GiveSystemTableItsKey(TCustomConnection* database, const QString& table, const QString& spec);
