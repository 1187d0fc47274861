#pragma once
#include "platform/data/EngineDialect.h"

// A SQLite database file: every name quoted, columns declared with our type
// ordinals, dates and times stored as text, rows known by their rowid, and the
// result's columns told by the engine's own statement.
class TSqliteDialect : public TEngineDialect {
public:
    QString Quote(const QString& name) const override;
    QString ColumnType(TFieldType type, int size) const override;
    QVariant BindValue(const QVariant& value) const override;
    QVariant FieldValue(const QVariant& value, TFieldType type) const override;
    bool HasRowid() const override { return true; }
    TNativeApi NativeApi() const override { return TNativeApi::Sqlite; }
    bool TakesLogin() const override { return false; }
    bool ExactDecimalsAsText() const override { return false; }
    bool StreamHoldsConnection() const override { return false; }
    bool PrimaryKeyInline() const override { return true; }
    bool CreatesIndexIfMissing() const override { return true; }
    QString StoredBytes(const QString& column) const override;
    // The connection's database file.
    QString SqliteFileOf(TCustomConnection* conn, const QString& table) const override;
    // The rowids from an index of the condition's columns, then only those rows:
    // a row's contents may run over many pages.
    QString NarrowedByIndex(const QString& table, const QString& where) const override;
    bool IsEngineTable(const QString& name) const override { return name.startsWith(QStringLiteral("sqlite_")); }
    QString Page(qint64 from, int n, qint64* end) const override;
    QList<TResultColumn> DescribeResult(QSqlDatabase& db, const QString& sql, const QVariantList& binds) const override;
    QStringList TableColumns(QSqlDatabase& db, const QString& table) const override;
    void ReadDefs(QSqlDatabase& db, const QString& table, TFieldDefs* fields, TIndexDefs* indexes) const override;
    void ReadIndexes(QSqlDatabase& db, const QString& table, TIndexDefs* indexes) const override;
    bool ReadsIndexCatalog() const override { return true; }
    void CreateTable(QSqlDatabase& db, const QString& table, const TFieldDefs& fields, const TIndexDefs& indexes) const override;
    QString DescribeStatement(const QString& sql) const override;
};
