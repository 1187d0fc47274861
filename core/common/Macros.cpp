#include "core/common/Macros.h"
#include "core/common/SqlText.h"
#include "platform/base/Exception.h"

namespace {

void CheckLength(qsizetype length)
{
    if (length > MaxExpandedMacroLength)
        throw Exception(QStringLiteral("宏展开后的语句超过 %1 个字符,请检查参数值中的宏.").arg(MaxExpandedMacroLength));
}

QString Checked(std::optional<QString> text)
{
    if (!text)
        CheckLength(MaxExpandedMacroLength + 1);
    return *std::move(text);
}

// Replaces every occurrence of pattern in one linear pass (QString::replace moves the
// tail again for every batch of matches, which is quadratic on long texts), refusing
// before it builds a text past the limit.
void ReplacePlain(QString& text, const QString& pattern, const QString& value)
{
    qsizetype at = text.indexOf(pattern);
    if (at < 0)
        return;
    const qsizetype count = text.count(pattern);
    CheckLength(text.size() + count * (value.size() - pattern.size()));
    QString result;
    result.reserve(text.size() + count * (value.size() - pattern.size()));
    qsizetype from = 0;
    while (at >= 0) {
        result += QStringView(text).mid(from, at - from);
        result += value;
        from = at + pattern.size();
        at = text.indexOf(pattern, from);
    }
    result += QStringView(text).mid(from);
    text = std::move(result);
}

QString DoubledQuotes(const QString& value)
{
    return QString(value).replace(QLatin1Char('\''), QLatin1String("''"));
}

bool IsQuoteChar(QChar ch)
{
    return ch == QLatin1Char('\'') || ch == QLatin1Char('"');
}

// Replaces every occurrence of pattern by literal outside quoted text and by escaped
// inside it, in one pass that follows the quotes of the text as written.
void ReplaceQuotedValue(QString& text, const QString& pattern, const QString& literal, const QString& escaped)
{
    if (!text.contains(pattern))
        return;
    const qsizetype n = text.size();
    QString result;
    result.reserve(n);
    QChar quote;
    qsizetype i = 0;
    while (i < n) {
        if (QStringView(text).mid(i).startsWith(pattern)) {
            const QString& value = quote.isNull() ? literal : escaped;
            CheckLength(result.size() + value.size() + n - i - pattern.size());
            result += value;
            i += pattern.size();
            continue;
        }
        const QChar ch = text.at(i++);
        result += ch;
        if (!IsQuoteChar(ch))
            continue;
        if (!quote.isNull() && i < n && text.at(i) == ch) {
            result += text.at(i++);  // a doubled quote inside quoted text
            continue;
        }
        if (quote.isNull())
            quote = ch;
        else if (ch == quote)
            quote = QChar();
    }
    text = std::move(result);
}

} // namespace

QString ExpandMacros(const QString& sql, const TParamList& params)
{
    QString text = sql;
    for (qsizetype i = 0; i < params.size(); ++i) {
        const QString name = params.Name(i);
        const QString position = QString::number(i + 1);
        // A secret never enters the statement's text (which the SQL monitor shows):
        // its macro becomes the item's positional parameter, bound from the list, and
        // a macro standing alone in quotes takes its quotes with it.
        const bool secret = params.at(i).Secret;
        if (params.at(i).Quoted && !secret) {
            const QString escaped = DoubledQuotes(params.Value(i));
            const QString literal = QLatin1Char('\'') + escaped + QLatin1Char('\'');
            if (!name.isEmpty())
                text = Checked(ReplaceTokenWithin(text, QLatin1Char('&') + name, literal, false, MaxExpandedMacroLength));
            text = Checked(ReplaceTokenWithin(text, QLatin1Char('&') + position, literal, false, MaxExpandedMacroLength));
            if (!name.isEmpty())
                ReplaceQuotedValue(text, QStringLiteral("$$") + name, literal, escaped);
            ReplaceQuotedValue(text, QStringLiteral("$$index") + position, literal, escaped);
            continue;
        }
        const QString value = secret ? QLatin1Char(':') + position : params.Value(i);
        if (secret) {
            if (!name.isEmpty())
                ReplacePlain(text, QLatin1String("'$$") + name + QLatin1Char('\''), value);
            ReplacePlain(text, QLatin1String("'$$index") + position + QLatin1Char('\''), value);
        }
        // An item without a name has no "&" / "$$" name form: "&" alone and "$$"
        // alone would otherwise be replaced everywhere.
        if (!name.isEmpty())
            text = Checked(ReplaceTokenWithin(text, QLatin1Char('&') + name, value, false, MaxExpandedMacroLength));
        text = Checked(ReplaceTokenWithin(text, QLatin1Char('&') + position, value, false, MaxExpandedMacroLength));
        if (!name.isEmpty())
            ReplacePlain(text, QStringLiteral("$$") + name, value);
        ReplacePlain(text, QStringLiteral("$$index") + position, value);
    }
    return text;
}

TAliasPrefix SplitAliasPrefix(const QString& sql)
{
    TAliasPrefix result;
    qsizetype start = 0;
    while (start < sql.size() && sql.at(start).unicode() <= 0x20)
        ++start;
    if (start < sql.size() && sql.at(start) == QLatin1Char('{')) {
        const qsizetype close = sql.indexOf(QLatin1Char('}'), start + 1);
        if (close >= 0) {
            result.Found = true;
            result.Alias = sql.mid(start + 1, close - start - 1);
            result.Rest = sql.mid(close + 1);
            return result;
        }
    }
    result.Rest = sql;
    return result;
}

TMacroStatement PrepareMacroStatement(const QString& sql, const TParamList* params, bool expand, bool readAlias)
{
    TMacroStatement statement;
    QString text = sql;
    if (readAlias) {
        const TAliasPrefix prefix = SplitAliasPrefix(sql);
        if (prefix.Found) {
            statement.Alias = prefix.Alias;
            text = prefix.Rest;
        } else {
            text = prefix.Rest;
        }
    }
    if (params && expand && (text.contains(QLatin1Char('&')) || text.contains(u"$$")))
        text = ExpandMacros(text, *params);
    statement.Sql = text;
    return statement;
}
