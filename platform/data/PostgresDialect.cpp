#include "platform/data/PostgresDialect.h"

#include <QSqlField>

QString TPostgresDialect::ColumnType(TFieldType type, int size) const
{
    switch (type) {
    case ftAutoInc: return QStringLiteral("SERIAL");
    case ftBoolean: return QStringLiteral("BOOLEAN");
    case ftFloat: return QStringLiteral("DOUBLE PRECISION");
    default: break;
    }
    const QString generic = TEngineDialect::ColumnType(type, size);
    return generic == u"BLOB" ? QStringLiteral("BYTEA") : generic;
}

TFieldType TPostgresDialect::FieldTypeOf(const QSqlField& field, int* size) const
{
    *size = 0;
    const int len = field.length();
    switch (field.typeID()) {
    case 16: return ftBoolean;
    case 17: return ftBlob;
    case 20: return ftLargeint;
    case 21: return ftSmallint;
    case 23: case 26: return ftInteger;
    case 25: return ftMemo;
    case 700: case 701: return ftFloat;
    case 790: return ftCurrency;
    case 1042: *size = len > 0 ? len : 0; return ftFixedChar;
    case 1043: *size = len > 0 ? len : 0; return len > 0 ? ftString : ftMemo;
    case 1082: return ftDate;
    case 1083: case 1266: return ftTime;
    case 1114: case 1184: return ftDateTime;
    case 1700: *size = field.precision() > 0 ? field.precision() : 0; return ftFMTBcd;
    case 2950: *size = 38; return ftGuid;
    default: return TEngineDialect::FieldTypeOf(field, size);
    }
}

// The server keeps times to the microsecond, the program reads them to the
// millisecond: a time written by another program compares within that.
QString TPostgresDialect::SameValue(TFieldType type) const
{
    switch (type) {
    case ftTime: case ftDateTime: case ftTimeStamp:
        return QStringLiteral("abs(extract(epoch from (%1 - ?))) < 0.001");
    default:
        return QStringLiteral("%1 = ?");
    }
}

QString TPostgresDialect::LookupName(QSqlDatabase& db, const QString& name) const
{
    const QString actual = TEngineDialect::LookupName(db, name);
    if (actual != actual.toLower() && !actual.contains(u'.'))
        return db.driver()->escapeIdentifier(actual, QSqlDriver::TableName);
    return actual;
}

QString TPostgresDialect::Page(qint64 from, int n, qint64* end) const
{
    const qint64 chunk = std::max<qint64>(n, 500);
    *end = from + chunk;
    return QStringLiteral("LIMIT %1 OFFSET %2").arg(chunk).arg(from);
}

QString TPostgresDialect::DescribeStatement(const QString& sql) const
{
    return QStringLiteral("SELECT * FROM (%1) qm_meta LIMIT 0").arg(sql);
}
