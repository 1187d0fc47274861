/*
 * Judges a value text by its first character: a quote fixes the type and is stripped by
 * DequotedText, while unquoted text is a number whose kind depends on a point.
 */
#include "core/query/TypedValueText.h"
#include "core/common/ParamList.h"

QString DequotedText(const QString& text, QChar quote)
{
    if (!text.startsWith(quote))
        return text;
    QString value;
    for (qsizetype i = 1; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (ch != quote) {
            value += ch;
            continue;
        }
        // The pair is tested before the closing quote: 'it''s' x gives it's.
        if (i + 1 < text.size() && text.at(i + 1) == quote) {
            value += quote;
            ++i;
            continue;
        }
        break;
    }
    return value;
}

TTypedValue TypedValueText(const QString& text)
{
    if (text.startsWith(QLatin1Char('\'')))
        return {DequotedText(text, QLatin1Char('\'')), ParamType::String};
    if (text.startsWith(QLatin1Char('"')))
        return {DequotedText(text, QLatin1Char('"')), ParamType::DateTime};
    return {text, text.contains(QLatin1Char('.')) ? ParamType::Float : ParamType::Integer};
}
