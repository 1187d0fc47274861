#include "platform/data/LocateCondition.h"
#include "platform/data/DataSet.h"

namespace {
bool IsAsciiText(const QString& text)
{
    for (QChar c : text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

// On SQLite a value may be stored in another form than its column's; such rows are
// always handed over. A text column's rows in another form are numbers or bytes.
QString SqliteLocateTerm(const QString& c, TFieldType type, const QVariant& want, int options, QVariantList& binds)
{
    const bool numeric = IsIntegerType(type) || IsFloatType(type);
    const QString otherForm = numeric ? QStringLiteral("typeof(%1) IN ('text', 'blob')").arg(c)
                                      : QStringLiteral("typeof(%1) IN ('integer', 'real', 'blob')").arg(c);
    if (want.isNull())
        return QStringLiteral("(%1 IS NULL OR %2)").arg(c, otherForm);
    if (numeric) {
        binds << want.toDouble();
        return QStringLiteral("(%1 OR CAST(%2 AS REAL) = ?)").arg(otherForm, c);
    }
    const QString text = want.toString();
    const bool partial = options & loPartialKey;
    if (partial && text.isEmpty())
        return QString();
    if (!(options & loCaseInsensitive)) {
        binds << text;
        return partial ? QStringLiteral("(%1 OR instr(%2, ?) = 1)").arg(otherForm, c)
                       : QStringLiteral("(%1 OR %2 = ?)").arg(otherForm, c);
    }
    // SQLite's lower() folds ASCII letters only: a text holding any other letter
    // is handed over, and a wanted text holding one cannot be narrowed.
    if (!IsAsciiText(text))
        return QString();
    binds << text;
    const QString test = partial ? QStringLiteral("instr(lower(%1), lower(?)) = 1") : QStringLiteral("lower(%1) = lower(?)");
    return QStringLiteral("(%1 OR %2 GLOB '*[^ -~]*' OR %3)").arg(otherForm, c, test.arg(c));
}

// PostgreSQL stores each value in its column's type. Case-insensitive texts are not
// narrowed (the server's lower() follows its own locale), nor fixed-length ones (the
// server drops their trailing blanks when it compares), nor money and uuid columns,
// which take neither a double nor any text.
QString PostgresLocateTerm(const QString& c, TFieldType type, const QVariant& want, int options, QVariantList& binds)
{
    if (want.isNull())
        return QStringLiteral("%1 IS NULL").arg(c);
    if (type == ftCurrency || type == ftFixedChar || type == ftGuid)
        return QString();
    if (IsIntegerType(type) || type == ftFloat) {
        binds << want.toDouble();
        return QStringLiteral("CAST(%1 AS DOUBLE PRECISION) = CAST(? AS DOUBLE PRECISION)").arg(c);
    }
    const QString text = want.toString();
    if ((options & loCaseInsensitive) || text.isEmpty())
        return QString();
    binds << text;
    return (options & loPartialKey) ? QStringLiteral("strpos(%1, ?) = 1").arg(c) : QStringLiteral("%1 = ?").arg(c);
}
} // namespace

QString LocateCondition(TNativeApi api, const QString& column, TFieldType type, const QVariant& want, int options,
                        QVariantList& binds)
{
    if (!IsIntegerType(type) && !IsFloatType(type) && !IsTextType(type))
        return QString();
    switch (api) {
    case TNativeApi::Sqlite: return SqliteLocateTerm(column, type, want, options, binds);
    case TNativeApi::Postgres: return PostgresLocateTerm(column, type, want, options, binds);
    case TNativeApi::None: break;
    }
    return QString();
}
