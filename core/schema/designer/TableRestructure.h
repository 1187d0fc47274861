#pragma once
#include "core/schema/designer/RowCopier.h"
#include "platform/data/FieldDefs.h"
#include <QList>
#include <QStringList>

// A table (re)built from a new definition and filled with the rows of a source
// table. The new table is made under a temporary name and filled first; only when
// it is complete does it take the target's place: by renaming files on a local
// folder (the table it replaces is kept as a backup until the new one is in place),
// in one transaction on a server database. Any failure before that point, a cancel
// included, leaves every existing table and its rows as they were.
struct TRestructureRequest {
    QString DatabaseName;
    QString SourceDatabase;   // the source's database; empty: DatabaseName
    QString SourceTable;      // empty: a new table without rows
    QString TargetTable;      // the final name: the source itself, a new name or another table
    QStringList Parts;        // the seven parts of a TableSpecString
    QList<int> Origins;       // per field of the definition: 1-based source position, 0 none
    // Indexes of the engine's own (ixExpression, with their engine text) made again
    // on the new table under their names: a server database's own, whose SQL the
    // text is written in.
    TIndexDefs KeptIndexes;
    TCopyProgress Progress;   // every 100 rows; throwing cancels
};

// Runs the request; raises Exception with the reason when anything fails. On a
// server database an index named like the table it belongs to is made unnamed (the
// names would collide there).
void RestructureTable(const TRestructureRequest& request);

// A name for a new table of the database that no table has yet: "QM" + the time as
// MMddhhmmss + the first free counter from 0.
QString FreeTemporaryTableName(const QString& databaseName);
