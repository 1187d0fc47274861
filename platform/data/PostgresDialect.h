#pragma once
#include "platform/data/EngineDialect.h"

// PostgreSQL: its own column types, mixed-case names quoted for Qt's look-ups,
// unquoted names folded to lower case, the key of a new row handed back, and rows
// read in chunks (the client library reads a whole result at once).
class TPostgresDialect final : public TEngineDialect {
public:
    QString ColumnType(TFieldType type, int size) const override;
    TFieldType FieldTypeOf(const QSqlField& field, int* size) const override;
    QString LookupName(QSqlDatabase& db, const QString& name) const override;
    // An identifier holds 63 bytes; the server would cut a longer one short and name
    // another object. A table's name holds no single quote.
    bool HoldsName(const QString& name, TNameKind kind) const override;
    // Every index from the server's catalog; one the fields do not describe keeps the
    // rest of its CREATE INDEX (method, keys, INCLUDE, WHERE) as its engine text.
    void ReadIndexes(QSqlDatabase& db, const QString& table, TIndexDefs* indexes) const override;
    bool ReadsIndexCatalog() const override { return true; }
    QVariant FieldValue(const QVariant& value, TFieldType) const override { return value; }
    QString SameValue(TFieldType type) const override;
    std::unique_ptr<TTableLock> LockTable(TCustomConnection* conn, const QString& table, TTableLock::TMode mode) const override
    {
        return TTableLock::Advisory(conn, table, mode);
    }
    bool ReturnsInsertedKey() const override { return true; }
    TNativeApi NativeApi() const override { return TNativeApi::Postgres; }
    bool CreatesIndexIfMissing() const override { return true; }
    bool FoldsUnquotedNames() const override { return true; }
    QString Page(qint64 from, int n, qint64* end) const override;
    QString DescribeStatement(const QString& sql) const override;
    // The server types a parameter by where it stands, a literal by its own form: a
    // number is cast to the type its literal has (integer, bigint or numeric), a
    // text stays untyped as a string literal is.
    std::optional<TBoundLiteral> BindLiteral(const QString& parameter, const QString& text, bool number) const override;
};
