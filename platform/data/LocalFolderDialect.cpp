#include "platform/data/LocalFolderDialect.h"
#include "platform/data/LocalTableFile.h"

QString TLocalFolderDialect::QualifiedName(const QString& table) const
{
    return Quote(LocalTableFile::BaseName(table));
}

void TLocalFolderDialect::ReadDefs(QSqlDatabase& db, const QString& table, TFieldDefs* fields, TIndexDefs* indexes) const
{
    LocalTableFile::ReadTableDefs(db, LocalTableFile::BaseName(table), fields, indexes);
}
