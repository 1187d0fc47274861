#pragma once
#include "platform/data/FieldDefs.h"
#include "platform/data/SqliteFile.h"
#include <QSqlDatabase>
#include <QStringList>

class TReplaceFile;
class TTableFileWrite;

// Local table files: a SQLite file NAME.db in a folder holding the one table NAME
// and its indexes (and, where rows were inserted between others, its order table;
// see LocalTableOrder.h). A table name with or without ".db", in any case, names
// the same file. Every operation that makes, replaces or renames a file builds the
// final file under a hidden work name and puts it in place with one rename, under
// the write lock of the file it replaces; a crash at any instant leaves each table
// under its own name with every row, old or new. Failed calls create and delete
// nothing.
namespace LocalTableFile {
// "ORDERS" for "orders.DB" and "ORDERS".
QString BaseName(const QString& tableName);
// Whether a table name names a file of the folder and never another path: no "/",
// "\", "..", control characters or leading dot, no blanks at its ends, and short
// enough for the file and its journal to be named.
bool IsValidName(const QString& tableName);
// Throws "名称 [%s] 非法." for a name IsValidName refuses. Every operation that
// finds, makes, renames, copies or deletes a table file checks its names so.
void CheckName(const QString& tableName);
// The path of the table's file: the existing entry whose name matches without
// regard to case, else folder/NAME.db.
QString PathOf(const QString& folder, const QString& tableName);
// Whether the folder lists the name (a table file, or something else under a
// table file's name, which opening then reports); never for an invalid name.
bool Exists(const QString& folder, const QString& tableName);
// Checks the local-table rules: fields named and distinct, a secondary index needs
// a primary key, the primary key holds the first field. Throws the rule's message.
void Validate(const TFieldDefs& fields, const TIndexDefs& indexes);
// Opens the table's file; raises "表 [NAME] 不存在." or, for anything under the
// name that is not a SQLite file holding the table NAME (an empty file, another
// table's file, a folder), "表文件 [path] 不是有效的表文件.".
TSqliteFile Open(const QString& folder, const QString& tableName);
// Makes (or replaces) the table file.
void Create(const QString& folder, const QString& tableName, const TFieldDefs& fields,
            const TIndexDefs& indexes);
// Makes the table file unless the table exists (another process may have made it a
// moment ago): false then, and that file stays as it is.
bool CreateNew(const QString& folder, const QString& tableName, const TFieldDefs& fields,
               const TIndexDefs& indexes);
// Creates the table and its indexes in an open SQLite database (throws).
void CreateInDb(QSqlDatabase& db, const QString& table, const TFieldDefs& fields,
                const TIndexDefs& indexes, const QString& schema = QString());
// Reads the definitions of a table of an open SQLite database.
void ReadDefs(QSqlDatabase& db, const QString& table, TFieldDefs* fields, TIndexDefs* indexes,
              const QString& schema = QString());
// ReadDefs for a local table file: a file made before named primary indexes were
// keys reports that index (the first unique one holding the first field) as its
// primary index, which its next restructure makes the key.
void ReadTableDefs(QSqlDatabase& db, const QString& table, TFieldDefs* fields, TIndexDefs* indexes);
// The file name a table's file goes under: the existing file's, else NAME.db.
QString FileNameFor(const QString& folder, const QString& tableName);
// Puts a closed work file holding the table in place: under a new name by renaming
// it; over an existing table file by giving that file the work file's content in
// one transaction under its write lock (`held` when the caller holds it already,
// taken with the work file attached); anything else under the name is replaced.
void PutInPlace(TReplaceFile& work, const QString& folder, const QString& tableName,
                TTableFileWrite* held = nullptr);
// Deletes the table file (an invalid file under the name too, but no folder).
void Delete(const QString& folder, const QString& tableName);
void Rename(const QString& folder, const QString& tableName, const QString& newName);
// Copies the file (all rows) under a new name, possibly into another folder; with
// replace an existing table of that name is replaced.
void Copy(const QString& folder, const QString& tableName, const QString& targetFolder,
          const QString& targetName, bool replace = false);
// The table files of a folder, as "NAME.db", sorted without regard to case.
QStringList List(const QString& folder);
// Clears what interrupted operations left in the folder: work files go, and a
// table's former file that an interrupted rename had put aside comes back under
// its name when it holds the only copy. Does nothing while another operation on
// the folder is under way.
void Recover(const QString& folder);
}
