#pragma once
#include "platform/data/FieldDefs.h"
#include <QSqlDatabase>
#include <QStringList>

// Local table files: a SQLite file NAME.db in a folder holding the one table NAME
// and its indexes. A table name with or without ".db", in any case, names the same
// file. Failed calls create and delete nothing.
namespace LocalTableFile {
// "ORDERS" for "orders.DB" and "ORDERS".
QString BaseName(const QString& tableName);
// The path of the table's file: the existing file whose name matches without regard
// to case, else folder/NAME.db.
QString PathOf(const QString& folder, const QString& tableName);
bool Exists(const QString& folder, const QString& tableName);
// Checks the local-table rules: fields named and distinct, a secondary index needs
// a primary key, the primary key holds the first field. Throws the rule's message.
void Validate(const TFieldDefs& fields, const TIndexDefs& indexes);
// Makes (or replaces) the table file.
void Create(const QString& folder, const QString& tableName, const TFieldDefs& fields,
            const TIndexDefs& indexes);
// Creates the table and its indexes in an open SQLite database (throws).
void CreateInDb(QSqlDatabase& db, const QString& table, const TFieldDefs& fields,
                const TIndexDefs& indexes, const QString& schema = QString());
// Reads the definitions of a table of an open SQLite database.
void ReadDefs(QSqlDatabase& db, const QString& table, TFieldDefs* fields, TIndexDefs* indexes,
              const QString& schema = QString());
void Delete(const QString& folder, const QString& tableName);
void Rename(const QString& folder, const QString& tableName, const QString& newName);
// Copies the file (all rows) under a new name, possibly into another folder.
void Copy(const QString& folder, const QString& tableName, const QString& targetFolder,
          const QString& targetName);
// The table files of a folder, as "NAME.db", sorted without regard to case.
QStringList List(const QString& folder);
}
