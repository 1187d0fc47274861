#pragma once
#include "platform/data/EngineDialect.h"

// A connection through ODBC (or a driver plugin): the DBMS behind it decides how
// names, types, values and pages are written; the result's types come as the
// driver manager codes them, and rows have no rowid the program may use.
class TOdbcDialect final : public TEngineDialect {
public:
    explicit TOdbcDialect(const TEngineDialect& behind) : FBehind(behind) {}
    QString Quote(const QString& name) const override { return FBehind.Quote(name); }
    QString ColumnType(TFieldType type, int size) const override { return FBehind.ColumnType(type, size); }
    TFieldType FieldTypeOf(const QSqlField& field, int* size) const override;
    QString LookupName(QSqlDatabase& db, const QString& name) const override { return FBehind.LookupName(db, name); }
    QVariant BindValue(const QVariant& value) const override { return FBehind.BindValue(value); }
    QVariant FieldValue(const QVariant& value, TFieldType type) const override { return FBehind.FieldValue(value, type); }
    bool ReturnsInsertedKey() const override { return FBehind.ReturnsInsertedKey(); }
    bool IsEngineTable(const QString& name) const override { return FBehind.IsEngineTable(name); }
    QString Page(qint64 from, int n, qint64* end) const override { return FBehind.Page(from, n, end); }
    QString DescribeStatement(const QString& sql) const override { return FBehind.DescribeStatement(sql); }

private:
    const TEngineDialect& FBehind;
};
