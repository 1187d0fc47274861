/*
 * Passes quoting, server column types and name look-ups to the connection's dialect, and handles
 * SQLite's declared types here. SqliteDeclType writes the field type's ordinal and size into the
 * declaration, and FieldTypeOfDecl reads that form back before it falls back on the SQL words. The
 * two must be changed together, or a type written by one is read differently by the other.
 */
#include "platform/data/SqlDialect.h"
#include "platform/data/Connection.h"
#include "platform/data/EngineDialect.h"

#include <QRegularExpression>

namespace SqlDialect {

QString QuoteSqlite(const QString& name)
{
    QString n = name;
    // A quote inside the name is doubled so that it does not end the name: a"b becomes "a""b".
    n.replace(u'"', QStringLiteral("\"\""));
    return u'"' + n + u'"';
}

QString Quote(TCustomConnection* conn, const QString& name)
{
    return conn->Dialect().Quote(name);
}

QString SqliteDeclType(TFieldType type, int size)
{
    // SQLite picks a column's affinity by words inside the declared type: INT gives integer, CHAR
    // and TEXT give text, REAL gives real and BLOB gives none. NUMERIC and the date and time words
    // end up numeric.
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
    // The ordinal is stored in the table's schema, so renumbering TFieldType would change the
    // meaning of existing files.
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
        // For "CHAR_FT1(20)" the ordinal is 1 and the size 20; without brackets the size is 0. An
        // ordinal outside the enum falls through to the word tests.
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
    // Order matters from here on: SMALLINT and BIGINT also contain INT, and DATETIME also starts
    // with DATE, so the narrower words are tested first.
    if (u.startsWith(u"BOOL")) return ftBoolean;
    if (u.startsWith(u"SMALLINT")) return ftSmallint;
    if (u.startsWith(u"BIGINT")) return ftLargeint;
    if (u.startsWith(u"AUTOINC")) return ftAutoInc;
    if (u.startsWith(u"DATETIME") || u.startsWith(u"TIMESTAMP")) return ftDateTime;
    if (u.startsWith(u"DATE")) return ftDate;
    if (u.startsWith(u"TIME")) return ftTime;
    if (u.startsWith(u"MONEY")) return ftCurrency;
    if (u.startsWith(u"NUMERIC") || u.startsWith(u"DECIMAL")) {
        // The size of a decimal is its scale, not its precision: DECIMAL(10,2) gives 2, and
        // DECIMAL(10) gives 0.
        static const QRegularExpression scale(QStringLiteral(",\\s*(\\d+)"));
        const auto s = scale.match(u);
        *size = s.hasMatch() ? s.captured(1).toInt() : 0;
        return ftBCD;
    }
    if (u.contains(u"INT")) return ftInteger;
    // VARCHAR(30) becomes a string of size 30, while a CHAR type without a length has no bound and
    // is read as a memo below.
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
    return conn->Dialect().ColumnType(type, size);
}

QString LookupName(TCustomConnection* conn, QSqlDatabase& db, const QString& name)
{
    return conn->Dialect().LookupName(db, name);
}

TFieldType FieldTypeOf(TCustomConnection* conn, const QSqlField& field, int* size)
{
    return conn->Dialect().FieldTypeOf(field, size);
}

} // namespace SqlDialect
