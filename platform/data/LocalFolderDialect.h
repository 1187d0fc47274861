#pragma once
#include "platform/data/SqliteDialect.h"

// A folder of local table files: SQLite's rules, each table in a file of its own,
// whose definitions read under the local tables' rules.
class TLocalFolderDialect final : public TSqliteDialect {
public:
    bool HasTableFiles() const override { return true; }
    bool HasLocalSql() const override { return true; }
    bool HasNaturalOrder() const override { return true; }
    // A table file's indexes follow the table files' rules only.
    bool CreatesIndexIfMissing() const override { return false; }
    // "ORDERS" for "orders.DB": the table inside the file.
    QString QualifiedName(const QString& table) const override;
    // A table's name is its file's: it never names another path.
    bool HoldsName(const QString& name, TNameKind kind) const override;
    void ReadDefs(QSqlDatabase& db, const QString& table, TFieldDefs* fields, TIndexDefs* indexes) const override;
    bool TableExists(TCustomConnection* conn, const QString& table) const override;
    // "NAME.db" for each table file.
    QStringList TableNames(TCustomConnection* conn) const override;
    // The table's own file.
    QString SqliteFileOf(TCustomConnection* conn, const QString& table) const override;
    void MakeTable(TCustomConnection* conn, const QString& table, const TFieldDefs& fields, const TIndexDefs& indexes,
                   bool ownTransaction) const override;
    bool MakeNewTable(TCustomConnection* conn, const QString& table, const TFieldDefs& fields,
                      const TIndexDefs& indexes) const override;
    void EmptyTable(TCustomConnection* conn, const QString& table) const override;
    void DropTable(TCustomConnection* conn, const QString& table) const override;
    void RenameTable(TCustomConnection* conn, const QString& table, const QString& newName) const override;
};
