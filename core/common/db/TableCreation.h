#pragma once
#include <QString>
#include <QStringList>

class TTable;

// The TableSpecString of the source table, for a copy to be created as target
// (nullptr: no target). Index names follow the target: unnamed primary indexes on a
// local table, the old table name replaced by the new one elsewhere. A local target
// of a source with indexes but no primary one gives the text of
// SParadoxNeedsPrimaryKey instead, which callers compare with that constant.
// Indexes the structure text cannot hold (ixExpression) are left out.
QString BuildTableSpec(TTable* source, TTable* target, const QString& oldName, const QString& newName);

// An index's name on a copy of table oldName named newName, on a database whose
// tables share one set of index names: the old table name in it replaced by the new
// one, else the new name before it.
QString IndexNameForCopy(const QString& indexName, const QString& oldName, const QString& newName);

// Replaces the table's definitions by the table specification text and creates and opens it;
// with createIndexes the indexes too. Names are used as they stand on a local table
// and through SanitizeFieldName elsewhere. Entries that are no numbers raise.
void CreateTableFromSpec(TTable* table, const QString& spec, bool createIndexes);
void CreateTableFromParts(TTable* table, const QStringList& parts, bool createIndexes);

// Creates the table on the alias when it does not exist (indexes unless [DB]
// CreateIndex is 0), with one row whose first field is 1 when insertOneRow. An
// existing table is left as it is.
void EnsureSystemTable(const QString& alias, const QString& name, const QString& spec, bool insertOneRow);

// A table file of a local folder database whose name has no extension or ".DB".
bool IsLocalParadoxTable(TTable* table);

// Blanks and parentheses become "_".
QString SanitizeFieldName(const QString& name);

// The table names of the connected database of the alias: with their extension on
// a local folder, as the server lists them elsewhere.
void ListTables(const QString& alias, QStringList& list);
