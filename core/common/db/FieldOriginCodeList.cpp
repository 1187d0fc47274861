/*
 * Packs a highlight condition and a code list into one string for a field's Origin, and reads the
 * code list back.
 */
#include "core/common/db/FieldOriginCodeList.h"

QString FieldOriginCodeList(const QString& condition, const TCodeList& codes)
{
    // The length prefix lets the condition hold "|" or line breaks. It counts UTF-8 bytes, as the
    // reader does: "A>1" gives "3|A>1", followed directly by the codes.
    QString text = QString::number(condition.toUtf8().size()) + QLatin1Char('|') + condition;
    for (qsizetype i = 0; i < codes.size(); ++i) {
        if (i > 0)
            text += QLatin1Char('\n');
        text += codes.at(i).Code + QLatin1Char('\r') + codes.at(i).Text;
    }
    return text;
}

std::optional<TCodeList> CodeListOfOrigin(const QString& origin)
{
    if (origin.isEmpty())
        return std::nullopt;
    const QByteArray bytes = origin.toUtf8();
    const qsizetype bar = bytes.indexOf('|');
    bool ok = false;
    const qlonglong n = (bar >= 0 ? bytes.left(bar) : bytes).toLongLong(&ok);
    if (!ok || n < 0)
        return std::nullopt;
    TCodeList list;
    // A valid prefix with nothing after the condition gives an empty list, which differs from
    // std::nullopt for text not in this form.
    if (bar < 0 || bar + 1 + n >= bytes.size())
        return list;
    const QString codes = QString::fromUtf8(bytes.mid(bar + 1 + n));
    for (const QString& line : codes.split(QLatin1Char('\n'))) {
        const qsizetype cr = line.indexOf(QLatin1Char('\r'));
        // A line without CR is taken as text with an empty code.
        if (cr < 0)
            list.append({QString(), line});
        else
            list.append({line.left(cr), line.mid(cr + 1)});
    }
    return list;
}
