#include "core/query/MacroSplicing.h"
#include "core/common/MacroNames.h"
#include "core/common/SqlText.h"
#include "platform/data/FieldType.h"
#include "platform/base/Exception.h"
#include "core/query/QueryMacroList.h"
#include <QDate>
#include <QRegularExpression>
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
    if (entry.Null)
        return QStringLiteral("NULL");
    const QString value = entry.Value();
    const TFieldType type = TFieldType(entry.Type);
    const auto refuse = [&](const char* what) -> QString {
        throw Exception(QStringLiteral("参数 [%1] 的值 [%2] 不是有效的%3,不能写入SQL语句.")
                            .arg(entry.Name(), value, QString::fromUtf8(what)));
    };
    if (IsNumericType(type) || type == ftBoolean) {
        if (value.trimmed().isEmpty())
            return QStringLiteral("NULL");
        return IsNumberList(value) ? value : refuse("数值");
    }
    if (IsDateTimeType(type)) {
        if (value.trimmed().isEmpty())
            return QStringLiteral("NULL");
        return IsDateText(value) ? Quoted(value.trimmed(), QLatin1Char('\'')) : refuse("日期时间");
    }
    if (IsLiteralList(value))
        return value;
    return Quoted(value, QLatin1Char('\''));
}

QString ExpandQueryMacros(const QString& text, const TQueryMacroList& list, TSpliceMode mode, bool* usedValue)
{
    if (usedValue)
        *usedValue = false;
    QString result;
    result.reserve(text.size());
    QChar quote;
    qsizetype literalStart = -1;  // where the open quoted literal began
    qsizetype i = 0;
    TListForms forms(list);
    const auto splice = [&](const TMacroNames::TMatch& m, qsizetype formStart) {
        const TMacroEntry& entry = list.At(m.Item);
        if (usedValue && entry.Origin == TMacroOrigin::Value)
            *usedValue = true;
        i = formStart + m.Length;
        if (!entry.Secret || mode == TSpliceMode::Text) {
            result += Spliced(entry, quote, mode);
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
