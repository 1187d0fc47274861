#pragma once
#include "platform/data/EngineDialect.h"

// A SQLite database file: every name quoted, columns declared with our type
// ordinals, dates and times stored as text, rows known by their rowid, and the
// result's columns told by the engine's own statement.
class TSqliteDialect : public TEngineDialect {
public:
    QString Quote(const QString& name) const override;
    // A table is made under its whole name, but statements name it part by part: a
    // dot in it would name a table of another (attached) database.
    bool HoldsName(const QString& name, TNameKind kind) const override;
    QString ColumnType(TFieldType type, int size) const override;
    QVariant BindValue(const QVariant& value) const override;
    // A bound value has no affinity, as a literal has none: a number binds as the
    // integer or real the literal would be.
    std::optional<TBoundLiteral> BindLiteral(const QString& parameter, const QString& text, bool number) const override;
    QVariant FieldValue(const QVariant& value, TFieldType type) const override;
    QString SameValue(TFieldType type) const override;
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
    // A lock file beside the file of the table.
    std::unique_ptr<TTableLock> LockTable(TCustomConnection* conn, const QString& table, TTableLock::TMode mode) const override;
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
