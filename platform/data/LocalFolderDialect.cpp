/*
 * Carries out table operations on a folder where each table is a SQLite file of its own. Most
 * methods take the folder from the connection and pass the work to LocalTableFile, which deals in
 * files; inside a file the table goes by its base name. Emptying is the exception: it runs SQL
 * here, through a write object that must be committed.
 */
#include "platform/data/LocalFolderDialect.h"
#include "platform/data/Connection.h"
#include "platform/data/Database.h"
#include "platform/data/LocalSql.h"
#include "platform/data/LocalTableFile.h"
#include "platform/data/TableFileWrite.h"

#include <QSqlError>
#include <QSqlQuery>

QString TLocalFolderDialect::QualifiedName(const QString& table) const
{
    return Quote(LocalTableFile::BaseName(table));
}

// The file name rule applies to tables only; names of other kinds need just the engine's rule.
bool TLocalFolderDialect::HoldsName(const QString& name, TNameKind kind) const
{
    // The file's extension may follow a dot; the file's name rules the rest.
    return TEngineDialect::HoldsName(name, kind) && (kind != TNameKind::Table || LocalTableFile::IsValidName(name));
}

bool TLocalFolderDialect::TableExists(TCustomConnection* conn, const QString& table) const
{
    return LocalTableFile::Exists(conn->LocalFolder(), table);
}

QStringList TLocalFolderDialect::TableNames(TCustomConnection* conn) const
{
    return LocalTableFile::List(conn->LocalFolder());
}

QString TLocalFolderDialect::SqliteFileOf(TCustomConnection* conn, const QString& table) const
{
    return LocalTableFile::PathOf(conn->LocalFolder(), table);
}

// Names are checked before Create is called, so a refused name leaves the folder as it was. The
// last parameter, the caller's wish for an own transaction, has no effect here.
void TLocalFolderDialect::MakeTable(TCustomConnection* conn, const QString& table, const TFieldDefs& fields,
                                    const TIndexDefs& indexes, bool) const
{
    CheckTableNames(table, fields);
    LocalTableFile::Create(conn->LocalFolder(), table, fields, indexes);
}

bool TLocalFolderDialect::MakeNewTable(TCustomConnection* conn, const QString& table, const TFieldDefs& fields,
                                       const TIndexDefs& indexes) const
{
    return LocalTableFile::CreateNew(conn->LocalFolder(), table, fields, indexes);
}

// Under the file's write lock: another process's writer waits or is refused.
void TLocalFolderDialect::EmptyTable(TCustomConnection* conn, const QString& table) const
{
    TTableFileWrite write(conn->LocalFolder(), table);
    {
        // The inner block destroys the query, and with it its statement, before the commit below.
        QSqlQuery q(write.Db());
        // Without a WHERE every row goes, while the table and its index definitions stay.
        if (!q.exec(QStringLiteral("DELETE FROM %1").arg(QualifiedName(table))))
            RaiseSqlError(QStringLiteral("清空表 [%1] 时出错").arg(table), q.lastError());
    }
    write.Commit();
}

void TLocalFolderDialect::DropTable(TCustomConnection* conn, const QString& table) const
{
    // Local SQL lets go of the file before it goes.
    if (auto* db = qobject_cast<TDatabase*>(conn))
        db->LocalSql()->Detach(LocalTableFile::BaseName(table));
    LocalTableFile::Delete(conn->LocalFolder(), table);
}

void TLocalFolderDialect::RenameTable(TCustomConnection* conn, const QString& table, const QString& newName) const
{
    // Only the new name is checked, and before the file is touched.
    CheckName(newName, TNameKind::Table);
    LocalTableFile::Rename(conn->LocalFolder(), table, newName);
}

void TLocalFolderDialect::ReadDefs(QSqlDatabase& db, const QString& table, TFieldDefs* fields, TIndexDefs* indexes) const
{
    // `db` is expected to be open on the table's own file, hence the base name without folder or
    // extension.
    LocalTableFile::ReadTableDefs(db, LocalTableFile::BaseName(table), fields, indexes);
}
