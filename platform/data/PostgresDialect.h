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
    // Every index from the server's catalog; one the fields do not describe keeps the
    // rest of its CREATE INDEX (method, keys, INCLUDE, WHERE) as its engine text.
    void ReadIndexes(QSqlDatabase& db, const QString& table, TIndexDefs* indexes) const override;
    bool ReadsIndexCatalog() const override { return true; }
    QVariant FieldValue(const QVariant& value, TFieldType) const override { return value; }
    bool ReturnsInsertedKey() const override { return true; }
    TNativeApi NativeApi() const override { return TNativeApi::Postgres; }
    bool CreatesIndexIfMissing() const override { return true; }
    bool FoldsUnquotedNames() const override { return true; }
    QString Page(qint64 from, int n, qint64* end) const override;
    QString DescribeStatement(const QString& sql) const override;
};
