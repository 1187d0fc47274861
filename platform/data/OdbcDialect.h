#pragma once
#include "platform/data/EngineDialect.h"

// A connection through ODBC (or a driver plugin): the DBMS behind it decides how
// names, types, values and pages are written; the result's types come as the
// driver manager codes them, rows have no rowid the program may use, the DBMS's own
// client interface is out of reach, and the program adds no indexes of its own.
class TOdbcDialect final : public TEngineDialect {
public:
    explicit TOdbcDialect(const TEngineDialect& behind) : FBehind(behind) {}
    QString Quote(const QString& name) const override { return FBehind.Quote(name); }
    QString ColumnType(TFieldType type, int size) const override { return FBehind.ColumnType(type, size); }
    TFieldType FieldTypeOf(const QSqlField& field, int* size) const override;
    QString LookupName(QSqlDatabase& db, const QString& name) const override { return FBehind.LookupName(db, name); }
    // The DBMS's own catalog where the dialect behind reads it (its SQL runs through
    // ODBC as well); else what the driver reports (SQLStatistics).
    void ReadIndexes(QSqlDatabase& db, const QString& table, TIndexDefs* indexes) const override;
    bool ReadsIndexCatalog() const override { return FBehind.ReadsIndexCatalog(); }
    const TEngineDialect& Speaks() const override { return FBehind.Speaks(); }
    QVariant BindValue(const QVariant& value) const override { return FBehind.BindValue(value); }
    QVariant FieldValue(const QVariant& value, TFieldType type) const override { return FBehind.FieldValue(value, type); }
    bool ReturnsInsertedKey() const override { return FBehind.ReturnsInsertedKey(); }
    bool IsEngineTable(const QString& name) const override { return FBehind.IsEngineTable(name); }
    QString Page(qint64 from, int n, qint64* end) const override { return FBehind.Page(from, n, end); }
    QString DescribeStatement(const QString& sql) const override { return FBehind.DescribeStatement(sql); }
    bool StreamHoldsConnection() const override { return FBehind.StreamHoldsConnection(); }
    bool PrimaryKeyInline() const override { return FBehind.PrimaryKeyInline(); }
    bool FoldsUnquotedNames() const override { return FBehind.FoldsUnquotedNames(); }
    QString StoredBytes(const QString& column) const override { return FBehind.StoredBytes(column); }
    QString NarrowedByIndex(const QString& table, const QString& where) const override
    {
        return FBehind.NarrowedByIndex(table, where);
    }

private:
    const TEngineDialect& FBehind;
};
