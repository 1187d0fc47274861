#include "core/common/Macros.h"
#include "core/common/MacroNames.h"
#include "core/common/SqlText.h"
#include "platform/base/Exception.h"
#include <functional>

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

// Whether the pattern (a "$$" macro) found at `at` has that place: no longer given
// name or position form stands there ("$$a" never takes the front of "$$ab" while
// an item "ab" is given).
using TOwnsPlace = std::function<bool(qsizetype at)>;

// Replaces every occurrence of pattern that owns its place in one linear pass
// (QString::replace moves the tail again for every batch of matches, which is
// quadratic on long texts), refusing before it builds a text past the limit.
void ReplacePlain(QString& text, const QString& pattern, const QString& value, const TOwnsPlace& owns)
{
    QList<qsizetype> places;
    for (qsizetype at = text.indexOf(pattern); at >= 0; at = text.indexOf(pattern, at + pattern.size()))
        if (owns(at))
            places << at;
    if (places.isEmpty())
        return;
    const qsizetype size = text.size() + places.size() * (value.size() - pattern.size());
    CheckLength(size);
    QString result;
    result.reserve(size);
    qsizetype from = 0;
    for (const qsizetype at : std::as_const(places)) {
        result += QStringView(text).mid(from, at - from);
        result += value;
        from = at + pattern.size();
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
void ReplaceQuotedValue(QString& text, const QString& pattern, const QString& literal, const QString& escaped,
                        const TOwnsPlace& owns)
{
    if (!text.contains(pattern))
        return;
    const qsizetype n = text.size();
    QString result;
    result.reserve(n);
    QChar quote;
    qsizetype i = 0;
    while (i < n) {
        if (QStringView(text).mid(i).startsWith(pattern) && owns(i)) {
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
    // The "$$" forms of all items, so that each item replaces only where no longer
    // given name stands (the "&" forms are whole tokens and cannot share a front).
    TMacroNames dollarForms;
    for (qsizetype i = 0; i < params.size(); ++i) {
        dollarForms.Add(i, params.Name(i));
        dollarForms.Add(i, QStringLiteral("index") + QString::number(i + 1));
    }
    QString text = sql;
    for (qsizetype i = 0; i < params.size(); ++i) {
        const QString name = params.Name(i);
        const QString position = QString::number(i + 1);
        const QString dollarName = QStringLiteral("$$") + name;
        const QString dollarIndex = QStringLiteral("$$index") + position;
        // at: where the pattern stands; skip: characters before its "$$" (a quote).
        const auto ownsPlace = [&](const QString& form, qsizetype skip) -> TOwnsPlace {
            TMacroNames longer = dollarForms.LongerThan(QStringView(form).mid(2));
            if (longer.IsEmpty())
                return [](qsizetype) { return true; };
            return [&text, longer = std::move(longer), skip](qsizetype at) {
                return longer.LongestAt(text, at + skip + 2, false).Item < 0;
            };
        };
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
                ReplaceQuotedValue(text, dollarName, literal, escaped, ownsPlace(dollarName, 0));
            ReplaceQuotedValue(text, dollarIndex, literal, escaped, ownsPlace(dollarIndex, 0));
            continue;
        }
        const QString value = secret ? QLatin1Char(':') + position : params.Value(i);
        if (secret) {
            if (!name.isEmpty())
                ReplacePlain(text, QLatin1Char('\'') + dollarName + QLatin1Char('\''), value, ownsPlace(dollarName, 1));
            ReplacePlain(text, QLatin1Char('\'') + dollarIndex + QLatin1Char('\''), value, ownsPlace(dollarIndex, 1));
        }
        // An item without a name has no "&" / "$$" name form: "&" alone and "$$"
        // alone would otherwise be replaced everywhere.
        if (!name.isEmpty())
            text = Checked(ReplaceTokenWithin(text, QLatin1Char('&') + name, value, false, MaxExpandedMacroLength));
        text = Checked(ReplaceTokenWithin(text, QLatin1Char('&') + position, value, false, MaxExpandedMacroLength));
        if (!name.isEmpty())
            ReplacePlain(text, dollarName, value, ownsPlace(dollarName, 0));
        ReplacePlain(text, dollarIndex, value, ownsPlace(dollarIndex, 0));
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
