#include "core/query/MacroSplicing.h"
#include "core/common/MacroNames.h"
#include "core/common/SqlText.h"
#include "platform/data/EngineDialect.h"
#include "platform/data/FieldType.h"
#include "platform/data/SqlScanner.h"
#include "platform/base/Exception.h"
#include "core/query/QueryMacroList.h"
#include <QDate>
#include <QRegularExpression>
#include <algorithm>
#include <optional>

namespace {

bool IsQuote(QChar ch)
{
    return ch == QLatin1Char('\'') || ch == QLatin1Char('"');
}

// A number, or numbers joined by ",".
bool IsNumberList(const QString& text)
{
    static const QRegularExpression number(QStringLiteral(
        R"(^\s*[+-]?(\d+(\.\d*)?|\.\d+)([eE][+-]?\d+)?\s*(,\s*[+-]?(\d+(\.\d*)?|\.\d+)([eE][+-]?\d+)?\s*)*$)"));
    return number.match(text).hasMatch();
}

// Single-quoted literals (quotes inside doubled) and numbers joined by ",".
bool IsLiteralList(const QString& text)
{
    static const QRegularExpression literal(QStringLiteral(
        R"(^\s*('([^']|'')*'|[+-]?\d+(\.\d+)?)\s*(,\s*('([^']|'')*'|[+-]?\d+(\.\d+)?)\s*)*$)"));
    return literal.match(text).hasMatch();
}

bool IsOneNumber(const QString& text)
{
    static const QRegularExpression number(QStringLiteral(R"(^\s*[+-]?(\d+(\.\d*)?|\.\d+)([eE][+-]?\d+)?\s*$)"));
    return number.match(text).hasMatch();
}

bool IsDateText(const QString& text)
{
    static const QRegularExpression shape(QStringLiteral(
        R"(^(\d{4})[-/.](\d{1,2})[-/.](\d{1,2})([ T](\d{1,2}):(\d{2})(:(\d{2})(\.\d{1,3})?)?)?$|^(\d{1,2}):(\d{2})(:(\d{2})(\.\d{1,3})?)?$)"));
    const QRegularExpressionMatch m = shape.match(text.trimmed());
    if (!m.hasMatch())
        return false;
    if (!m.captured(1).isEmpty()) {
        if (!QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt()).isValid())
            return false;
        return m.captured(5).isEmpty() || QTime(m.captured(5).toInt(), m.captured(6).toInt(), m.captured(8).toInt()).isValid();
    }
    return QTime(m.captured(10).toInt(), m.captured(11).toInt(), m.captured(13).toInt()).isValid();
}

QString Quoted(const QString& text, QChar quote)
{
    QString doubled = text;
    doubled.replace(quote, QString(2, quote));
    return quote + doubled + quote;
}

// What a value entry is outside quoted literals: NULL, one number, the text of one
// string literal, or a list written as it stands. Raises for a value its type
// refuses.
enum class TLiteralKind { Null, Number, Text, List };
TLiteralKind LiteralOf(const TMacroEntry& entry, QString* text)
{
    const QString value = entry.Value();
    *text = value;
    if (entry.Null)
        return TLiteralKind::Null;
    const TFieldType type = TFieldType(entry.Type);
    const auto refuse = [&](const char* what) -> TLiteralKind {
        throw Exception(QStringLiteral("参数 [%1] 的值 [%2] 不是有效的%3,不能写入SQL语句.")
                            .arg(entry.Name(), value, QString::fromUtf8(what)));
    };
    const auto listed = [&] { return IsOneNumber(value) ? TLiteralKind::Number : TLiteralKind::List; };
    if (IsNumericType(type) || type == ftBoolean) {
        if (value.trimmed().isEmpty())
            return TLiteralKind::Null;
        return IsNumberList(value) ? listed() : refuse("数值");
    }
    if (IsDateTimeType(type)) {
        if (value.trimmed().isEmpty())
            return TLiteralKind::Null;
        *text = value.trimmed();
        return IsDateText(value) ? TLiteralKind::Text : refuse("日期时间");
    }
    if (IsLiteralList(value))
        return listed();
    return TLiteralKind::Text;
}

// Whether what is written at the end of `before` stands where a value stands: after
// an operator, an opening parenthesis, a comma or a keyword that a value follows, in
// a clause of values. Not in a clause of names (FROM, JOIN, INTO, UPDATE, TABLE,
// WINDOW), nor in an ORDER BY or GROUP BY list, where a number is a column's
// position, nor in a select list, where an engine names a column by its text.
bool StandsAsValue(const QString& before)
{
    const QList<TSqlToken> tokens = ScanSql(before);
    if (tokens.isEmpty())
        return false;
    const TSqlToken& last = tokens.last();
    const auto isAny = [](const TSqlToken& t, std::initializer_list<const char*> words) {
        return std::any_of(words.begin(), words.end(), [&t](const char* w) { return t.Is(w); });
    };
    if (last.K == TSqlToken::Punct) {
        if (last.Text.isEmpty() || !QStringLiteral("=<>!+-*/%|(,").contains(last.Text.back()))
            return false;
    } else if (last.K != TSqlToken::Word
               || !isAny(last, {"WHERE", "AND", "OR", "NOT", "LIKE", "ILIKE", "BETWEEN", "IS", "WHEN", "THEN", "ELSE",
                                "LIMIT", "OFFSET", "ON", "HAVING", "ESCAPE", "CASE"})) {
        return false;
    }
    // The clause it stands in: the nearest one back at its own level of parentheses
    // or, inside parentheses that hold none, at the level around them.
    int depth = 0;
    for (qsizetype k = tokens.size() - 1; k >= 0; --k) {
        const TSqlToken& t = tokens.at(k);
        if (t.K == TSqlToken::Punct && t.Text == u")")
            ++depth;
        if (t.K == TSqlToken::Punct && t.Text == u"(" && depth > 0)
            --depth;
        if (depth > 0 || t.K != TSqlToken::Word)
            continue;
        if (isAny(t, {"SELECT", "BY", "FROM", "JOIN", "INTO", "UPDATE", "TABLE", "WINDOW", "RETURNING"}))
            return false;
        if (isAny(t, {"WHERE", "HAVING", "LIMIT", "OFFSET", "FETCH", "SET", "VALUES", "ON"}))
            return true;
    }
    return false;
}

// Statements an engine prepares: a bound form is made only for them.
bool Preparable(const QString& text)
{
    const QList<TSqlToken> tokens = ScanSql(text);
    if (tokens.isEmpty())
        return false;
    const TSqlToken& t = tokens.first();
    return t.Is("SELECT") || t.Is("WITH") || t.Is("VALUES") || t.Is("INSERT") || t.Is("UPDATE") || t.Is("DELETE")
        || (t.K == TSqlToken::Punct && t.Text == u"(");
}

QString Spliced(const TMacroEntry& entry, QChar quote, TSpliceMode mode)
{
    if (mode == TSpliceMode::Text)
        return entry.Secret ? QStringLiteral("******") : entry.Null ? QString() : entry.Value();
    if (!quote.isNull()) {
        if (entry.Null)
            return QString();
        QString value = entry.Value();
        return value.replace(quote, QString(2, quote));
    }
    return entry.Origin == TMacroOrigin::Author ? entry.Value() : SqlLiteralOf(entry);
}

// The forms of the list after "$$" (name, "index" + position) and after "&" (name,
// position), made when the text first holds one.
class TListForms {
public:
    explicit TListForms(const TQueryMacroList& list) : FList(list) {}
    const TMacroNames& Dollar() { return Made(FDollar, QStringLiteral("index")); }
    const TMacroNames& Amp() { return Made(FAmp, QString()); }

private:
    const TMacroNames& Made(std::optional<TMacroNames>& forms, const QString& positionPrefix)
    {
        if (!forms) {
            forms.emplace();
            for (qsizetype i = 0; i < FList.Size(); ++i) {
                const TMacroEntry& entry = FList.At(i);
                forms->Add(i, entry.Name(), entry.NameAnyCase);
                if (!entry.NameOnly)
                    forms->Add(i, positionPrefix + QString::number(i + 1));
            }
        }
        return *forms;
    }

    const TQueryMacroList& FList;
    std::optional<TMacroNames> FDollar, FAmp;
};

} // namespace

QString SqlLiteralOf(const TMacroEntry& entry)
{
    QString text;
    switch (LiteralOf(entry, &text)) {
    case TLiteralKind::Null:
        return QStringLiteral("NULL");
    case TLiteralKind::Text:
        return Quoted(text, QLatin1Char('\''));
    default:
        return text;
    }
}

QString ExpandQueryMacros(const QString& text, const TQueryMacroList& list, TSpliceMode mode, bool* usedValue,
                          TMacroBinding* binding)
{
    if (usedValue)
        *usedValue = false;
    if (binding && (mode != TSpliceMode::Sql || !binding->Dialect || !Preparable(text)))
        binding = nullptr;
    QString result;
    result.reserve(text.size());
    QChar quote;
    qsizetype literalStart = -1;  // where the open quoted literal began
    qsizetype i = 0;
    TListForms forms(list);
    // The macro that ends at i and whose name begins at formStart, as a parameter
    // when it stands as a whole value.
    const auto bind = [&](const TMacroEntry& entry, qsizetype formStart) {
        const qsizetype macroStart = text.at(formStart - 1) == QLatin1Char('&') ? formStart - 1 : formStart - 2;
        const auto parameter = [&](const QString& value, bool number) {
            const QString name = QStringLiteral("qm_b") + QString::number(binding->Names.size() + 1);
            const std::optional<TBoundLiteral> bound = binding->Dialect->BindLiteral(name, value, number);
            if (bound) {
                binding->Names << name;
                binding->Values << bound->Value;
            }
            return bound;
        };
        if (quote == QLatin1Char('\'')) {
            // Alone between the quotes of a literal that has no prefix (E'', N'') where
            // a value stands.
            const bool alone = literalStart == macroStart - 1 && i < text.size() && text.at(i) == quote
                && (i + 1 >= text.size() || text.at(i + 1) != quote)
                && (literalStart == 0 || IsTokenDelimiter(text.at(literalStart - 1)))
                && StandsAsValue(result.first(result.size() - 1));
            if (!alone)
                return false;
            const auto bound = parameter(entry.Null ? QString() : entry.Value(), false);
            if (!bound)
                return false;
            result.chop(1);
            result += bound->Sql;
            quote = QChar();
            ++i;
            return true;
        }
        if (!quote.isNull())
            return false;
        // A whole token ("&" macros are; a "$$" one must be as well) where a value
        // stands; a name, a function's or a qualified one's, stays spliced.
        if ((macroStart > 0 && !IsTokenDelimiter(text.at(macroStart - 1))) || (i < text.size() && !IsTokenDelimiter(text.at(i)))
            || (i < text.size() && QStringLiteral(".('\"").contains(text.at(i))) || !StandsAsValue(result))
            return false;
        QString value;
        const TLiteralKind kind = LiteralOf(entry, &value);
        if (kind == TLiteralKind::Null || kind == TLiteralKind::List)
            return false;
        const auto bound = parameter(value, kind == TLiteralKind::Number);
        if (!bound)
            return false;
        result += bound->Sql;
        return true;
    };
    const auto splice = [&](const TMacroNames::TMatch& m, qsizetype formStart) {
        const TMacroEntry& entry = list.At(m.Item);
        if (usedValue && entry.Origin == TMacroOrigin::Value)
            *usedValue = true;
        i = formStart + m.Length;
        if (binding && entry.Origin == TMacroOrigin::Value && !entry.Secret && bind(entry, formStart))
            return;
        if (!entry.Secret || mode == TSpliceMode::Text) {
            const QString value = Spliced(entry, quote, mode);
            // "10-" and "-5" must not meet as "10--5": the comment it starts would
            // swallow the rest of the line.
            if (mode == TSpliceMode::Sql && quote.isNull() && value.startsWith(u'-') && result.endsWith(u'-'))
                result += QLatin1Char(' ');
            result += value;
            return;
        }
        // A secret is bound as the parameter of its position: alone in a literal it
        // takes the literal's place, inside a longer one it cannot go.
        if (!quote.isNull()) {
            const bool alone = literalStart == formStart - 3 && i < text.size() && text.at(i) == quote
                && (i + 1 >= text.size() || text.at(i + 1) != quote);
            if (!alone)
                throw Exception(QStringLiteral("参数 [%1] 是保密的,只能单独写在引号中或作为参数使用.").arg(entry.Name()));
            result.chop(1);
            quote = QChar();
            ++i;
        }
        result += QLatin1Char(':') + QString::number(m.Item + 1);
    };
    while (i < text.size()) {
        const QChar ch = text.at(i);
        if (ch == QLatin1Char('$') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('$')) {
            const TMacroNames::TMatch m = forms.Dollar().LongestAt(text, i + 2, false);
            if (m.Item >= 0) {
                splice(m, i + 2);
                continue;
            }
        }
        if (quote.isNull() && ch == QLatin1Char('&')
            && (i == 0 || (IsTokenDelimiter(text.at(i - 1)) && !IsQuote(text.at(i - 1))))) {
            const TMacroNames::TMatch m = forms.Amp().LongestAt(text, i + 1, true);
            if (m.Item >= 0) {
                splice(m, i + 1);
                continue;
            }
        }
        if (quote.isNull()) {
            if (IsQuote(ch)) {
                quote = ch;
                literalStart = i;
            }
        } else if (ch == quote) {
            if (i + 1 < text.size() && text.at(i + 1) == quote) {
                result += ch;
                result += ch;
                i += 2;
                continue;
            }
            quote = QChar();
        }
        result += ch;
        ++i;
    }
    return result;
}
