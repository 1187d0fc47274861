#include "platform/data/SqlDialect.h"
#include "platform/data/Connection.h"

#include <QRegularExpression>
#include <QSqlDriver>

namespace SqlDialect {

QString QuoteSqlite(const QString& name)
{
    QString n = name;
    n.replace(u'"', QStringLiteral("\"\""));
    return u'"' + n + u'"';
}

QString Quote(TCustomConnection* conn, const QString& name)
{
    if (conn->IsSqliteDialect())
        return QuoteSqlite(name);
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$]*$"));
    if (plain.match(name).hasMatch())
        return name;
    return QuoteSqlite(name);
}

QString SqliteDeclType(TFieldType type, int size)
{
    QString base;
    switch (type) {
    case ftString: case ftFixedChar: case ftWideString: case ftGuid:
        base = QStringLiteral("CHAR"); break;
    case ftSmallint: case ftInteger: case ftWord: case ftBoolean: case ftAutoInc: case ftLargeint:
        base = QStringLiteral("INT"); break;
    case ftFloat: case ftCurrency:
        base = QStringLiteral("REAL"); break;
    case ftBCD: case ftFMTBcd:
        base = QStringLiteral("NUMERIC"); break;
    case ftDate:
        base = QStringLiteral("DATE"); break;
    case ftTime:
        base = QStringLiteral("TIME"); break;
    case ftDateTime: case ftTimeStamp:
        base = QStringLiteral("DATETIME"); break;
    case ftMemo: case ftFmtMemo: case ftOraClob:
        base = QStringLiteral("TEXT"); break;
    default:
        base = QStringLiteral("BLOB"); break;
    }
    QString decl = QStringLiteral("%1_FT%2").arg(base).arg(int(type));
    if (FieldTypeHasSize(type) && size > 0)
        decl += QStringLiteral("(%1)").arg(size);
    return decl;
}

TFieldType FieldTypeOfDecl(const QString& decl, int* size)
{
    *size = 0;
    static const QRegularExpression ours(QStringLiteral("^[A-Z]+_FT(\\d+)\\s*(?:\\(\\s*(\\d+)\\s*\\))?$"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QString d = decl.trimmed();
    const auto m = ours.match(d);
    if (m.hasMatch()) {
        const int ord = m.captured(1).toInt();
        if (ord >= 0 && ord < FieldTypeCount) {
            *size = m.captured(2).toInt();
            return TFieldType(ord);
        }
    }
    static const QRegularExpression sized(QStringLiteral("\\(\\s*(\\d+)"));
    const auto sm = sized.match(d);
    const int n = sm.hasMatch() ? sm.captured(1).toInt() : 0;
    const QString u = d.toUpper();
    auto sizedAs = [&](TFieldType t) { *size = n; return t; };
    if (u.startsWith(u"BOOL")) return ftBoolean;
    if (u.startsWith(u"SMALLINT")) return ftSmallint;
    if (u.startsWith(u"BIGINT")) return ftLargeint;
    if (u.startsWith(u"AUTOINC")) return ftAutoInc;
    if (u.startsWith(u"DATETIME") || u.startsWith(u"TIMESTAMP")) return ftDateTime;
    if (u.startsWith(u"DATE")) return ftDate;
    if (u.startsWith(u"TIME")) return ftTime;
    if (u.startsWith(u"MONEY")) return ftCurrency;
    if (u.startsWith(u"NUMERIC") || u.startsWith(u"DECIMAL")) {
        static const QRegularExpression scale(QStringLiteral(",\\s*(\\d+)"));
        const auto s = scale.match(u);
        *size = s.hasMatch() ? s.captured(1).toInt() : 0;
        return ftBCD;
    }
    if (u.contains(u"INT")) return ftInteger;
    if (u.contains(u"CHAR") && n > 0) return sizedAs(ftString);
    if (u.contains(u"CHAR") || u.contains(u"CLOB") || u.contains(u"TEXT") || u.startsWith(u"MEMO"))
        return ftMemo;
    if (u.contains(u"REAL") || u.contains(u"FLOA") || u.contains(u"DOUB")) return ftFloat;
    if (u.startsWith(u"BYTES")) return sizedAs(ftBytes);
    if (u.contains(u"BLOB") || u.isEmpty()) return ftBlob;
    return ftString;
}

QString ServerColumnType(TCustomConnection* conn, TFieldType type, int size)
{
    if (conn->IsSqliteDialect())
        return SqliteDeclType(type, size);
    const bool pg = conn->IsPostgresDialect();
    const int n = size > 0 ? size : 255;
    switch (type) {
    case ftString: case ftWideString: return QStringLiteral("VARCHAR(%1)").arg(n);
    case ftFixedChar: return QStringLiteral("CHAR(%1)").arg(n);
    case ftGuid: return QStringLiteral("CHAR(38)");
    case ftSmallint: return QStringLiteral("SMALLINT");
    case ftInteger: case ftWord: return QStringLiteral("INTEGER");
    case ftAutoInc: return pg ? QStringLiteral("SERIAL") : QStringLiteral("INTEGER");
    case ftLargeint: return QStringLiteral("BIGINT");
    case ftBoolean: return pg ? QStringLiteral("BOOLEAN") : QStringLiteral("SMALLINT");
    case ftFloat: return pg ? QStringLiteral("DOUBLE PRECISION") : QStringLiteral("FLOAT");
    case ftCurrency: return QStringLiteral("NUMERIC(19,4)");
    case ftBCD: case ftFMTBcd: return size > 0 ? QStringLiteral("NUMERIC(32,%1)").arg(size) : QStringLiteral("NUMERIC");
    case ftDate: return QStringLiteral("DATE");
    case ftTime: return QStringLiteral("TIME");
    case ftDateTime: case ftTimeStamp: return QStringLiteral("TIMESTAMP");
    case ftMemo: case ftFmtMemo: case ftOraClob: return QStringLiteral("TEXT");
    default: return pg ? QStringLiteral("BYTEA") : QStringLiteral("BLOB");
    }
}

QString LookupName(TCustomConnection* conn, QSqlDatabase& db, const QString& name)
{
    QString actual = name;
    for (const QString& t : db.tables(QSql::Tables))
        if (t.compare(name, Qt::CaseInsensitive) == 0) {
            actual = t;
            break;
        }
    if (conn->IsPostgresDialect() && actual != actual.toLower() && !actual.contains(u'.'))
        return db.driver()->escapeIdentifier(actual, QSqlDriver::TableName);
    return actual;
}

TFieldType FieldTypeOf(TCustomConnection* conn, const QSqlField& field, int* size)
{
    *size = 0;
    const int len = field.length();
    if (conn->Engine() == TEngineKind::Postgres) {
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
        default: break;
        }
    } else if (conn->Engine() == TEngineKind::Odbc || conn->Engine() == TEngineKind::Plugin) {
        switch (field.typeID()) {
        case 1: case -8: *size = len; return ftFixedChar;
        case 12: case -9: *size = len; return len > 0 && len < 65536 ? ftString : ftMemo;
        case -1: case -10: return ftMemo;
        case 4: return ftInteger;
        case 5: case -6: return ftSmallint;
        case -5: return ftLargeint;
        case 6: case 7: case 8: return ftFloat;
        case 2: case 3: *size = field.precision() > 0 ? field.precision() : 0; return ftFMTBcd;
        case 9: case 91: return ftDate;
        case 10: case 92: return ftTime;
        case 11: case 93: return ftDateTime;
        case -7: case 16: return ftBoolean;
        case -2: *size = len; return ftBytes;
        case -3: *size = len; return ftVarBytes;
        case -4: return ftBlob;
        default: break;
        }
    }
    switch (field.metaType().id()) {
    case QMetaType::Bool: return ftBoolean;
    case QMetaType::Int: case QMetaType::UInt: return ftInteger;
    case QMetaType::LongLong: case QMetaType::ULongLong: return ftLargeint;
    case QMetaType::Double: return ftFloat;
    case QMetaType::QDate: return ftDate;
    case QMetaType::QTime: return ftTime;
    case QMetaType::QDateTime: return ftDateTime;
    case QMetaType::QByteArray: return ftBlob;
    default:
        if (len > 0) { *size = len; return ftString; }
        return ftMemo;
    }
}

} // namespace SqlDialect
