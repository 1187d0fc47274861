#include "platform/data/PostgresDialect.h"
#include <limits>
#include "platform/data/Connection.h"

#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <algorithm>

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

namespace {

// One index as the catalog query gives it, column by column.
struct TPgIndex {
    TIndexDef Def;
    QStringList Quoted;     // the key columns as the server writes them
    QList<int> Directions;  // per key column: its indoption (1 descending, 2 nulls first)
    bool Expression = false;
    QString Definition;     // pg_get_indexdef
    QString Head;           // what the definition starts with up to the table's name
};

// The index as TIndexDef: as fields in order when the server's definition reads
// exactly as one made of them would (a btree over plain columns, all ascending or
// all descending, nulls where that order puts them, nothing more); else as
// ixExpression with the definition's rest after the table's name.
TIndexDef PgIndexDef(TPgIndex& ix)
{
    TIndexDef& d = ix.Def;
    const bool descending = !ix.Directions.isEmpty() && std::all_of(ix.Directions.begin(), ix.Directions.end(), [](int o) { return o == 3; });
    QStringList keys;
    for (const QString& q : ix.Quoted)
        keys << q + (descending ? QStringLiteral(" DESC") : QString());
    const QString plain = ix.Head + QStringLiteral(" USING btree (%1)").arg(keys.join(QStringLiteral(", ")));
    if (d.Options & ixPrimary)
        return d;
    if (!ix.Expression && ix.Definition == plain) {
        if (descending)
            d.Options |= ixDescending;
        return d;
    }
    d.Options |= ixExpression;
    if (ix.Definition.startsWith(ix.Head))
        d.EngineText = ix.Definition.mid(ix.Head.size());
    return d;
}

}

void TPostgresDialect::ReadIndexes(QSqlDatabase& db, const QString& table, TIndexDefs* indexes) const
{
    indexes->clear();
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral(
        "SELECT i.relname, CASE WHEN ix.indisprimary THEN 1 ELSE 0 END, CASE WHEN ix.indisunique THEN 1 ELSE 0 END, a.attname, quote_ident(a.attname), ix.indoption[k.ord - 1],"
        " pg_get_indexdef(ix.indexrelid),"
        " 'CREATE ' || CASE WHEN ix.indisunique THEN 'UNIQUE ' ELSE '' END || 'INDEX ' || quote_ident(i.relname) || ' ON '"
        "   || CASE WHEN t.relkind = 'p' THEN 'ONLY ' ELSE '' END || quote_ident(n.nspname) || '.' || quote_ident(t.relname),"
        " ix.indexrelid, CASE WHEN k.ord > ix.indnkeyatts THEN 1 ELSE 0 END"
        " FROM pg_index ix JOIN pg_class i ON i.oid = ix.indexrelid JOIN pg_class t ON t.oid = ix.indrelid"
        " JOIN pg_namespace n ON n.oid = t.relnamespace"
        " CROSS JOIN LATERAL unnest(ix.indkey::int2[]) WITH ORDINALITY AS k(attnum, ord)"
        " LEFT JOIN pg_attribute a ON a.attrelid = ix.indrelid AND a.attnum = k.attnum"
        " WHERE ix.indrelid = to_regclass(?)"
        " ORDER BY ix.indisprimary DESC, ix.indexrelid, k.ord"));
    // The server reads the name as in a statement: one that is not a plain
    // identifier goes quoted (a name looked up already comes quoted).
    q.addBindValue(table.startsWith(u'"') ? table : QualifiedName(table));
    if (!q.exec())
        RaiseSqlError(QStringLiteral("读取表 [%1] 的索引时出错").arg(table), q.lastError());
    QList<TPgIndex> read;
    qint64 current = -1;
    while (q.next()) {
        if (q.value(8).toLongLong() != current) {
            current = q.value(8).toLongLong();
            TPgIndex ix;
            ix.Def.Name = q.value(0).toString();
            ix.Def.Options = q.value(1).toInt() ? ixPrimary : q.value(2).toInt() ? ixUnique : 0;
            ix.Definition = q.value(6).toString();
            ix.Head = q.value(7).toString();
            read << ix;
        }
        TPgIndex& ix = read.last();
        if (q.value(3).isNull()) {
            ix.Expression = true;  // a key on an expression
            continue;
        }
        ix.Def.Fields += (ix.Def.Fields.isEmpty() ? QString() : QStringLiteral(";")) + q.value(3).toString();
        if (q.value(9).toInt()) {
            ix.Expression = true;  // INCLUDE columns
            continue;
        }
        ix.Quoted << q.value(4).toString();
        ix.Directions << q.value(5).toInt();
    }
    for (TPgIndex& ix : read)
        indexes->append(PgIndexDef(ix));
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

bool TPostgresDialect::HoldsName(const QString& name, TNameKind kind) const
{
    if (!TEngineDialect::HoldsName(name, kind))
        return false;
    // The driver looks tables up in the catalogue with their names as string
    // literals: a table whose name holds a quote could not be read back or edited.
    if (kind == TNameKind::Table && name.contains(u'\''))
        return false;
    constexpr int MostBytes = 63;
    const QStringList parts = kind == TNameKind::Table ? name.split(u'.') : QStringList{name};
    return std::all_of(parts.cbegin(), parts.cend(), [](const QString& part) {
        return part.toUtf8().size() <= MostBytes;
    });
}

std::optional<TBoundLiteral> TPostgresDialect::BindLiteral(const QString& parameter, const QString& text,
                                                          bool number) const
{
    const QString placeholder = QLatin1Char(':') + parameter;
    if (!number)
        return TBoundLiteral{placeholder, text};
    const QString trimmed = text.trimmed();
    bool whole = false;
    const qint64 value = trimmed.toLongLong(&whole);
    // The sign is an operator on the literal after it: -2147483648 negates a bigint
    // literal, so it is a bigint.
    const quint64 digits = value < 0 ? quint64(0) - quint64(value) : quint64(value);
    const char* type = !whole ? "numeric"
        : digits <= quint64(std::numeric_limits<qint32>::max()) ? "integer"
        : digits <= quint64(std::numeric_limits<qint64>::max()) ? "bigint" : "numeric";
    return TBoundLiteral{QStringLiteral("CAST(%1 AS %2)").arg(placeholder, QLatin1String(type)), trimmed};
}
