#include "core/common/SqlText.h"
#include "core/common/constants/SharedConstants.h"
#include "core/common/settings/OptionSet.h"

#include <array>
#include <string_view>

namespace {

// The delimiter set as a table of the ASCII range (everything from 0x80 up is part
// of a word), checked against STokenDelimiters by the tests.
constexpr std::array<bool, 128> DelimiterTable = [] {
    std::array<bool, 128> t{};
    for (const char c : std::string_view(" `~!@#$%^&*()-=+\\|[{]};:'\",<.>/?\t\r\n"))
        t[size_t(c)] = true;
    return t;
}();

inline bool IsDelimiterFast(QChar ch)
{
    return ch.unicode() < 0x80 && DelimiterTable[ch.unicode()];
}

bool IsQuote(QChar ch)
{
    return ch == QLatin1Char('\'') || ch == QLatin1Char('"');
}

QChar AsciiLower(QChar ch)
{
    const char16_t u = ch.unicode();
    return u >= 'A' && u <= 'Z' ? QChar(char16_t(u + 32)) : ch;
}

bool AllDelimiters(QStringView word)
{
    for (const QChar c : word)
        if (!IsDelimiterFast(c))
            return false;
    return true;
}

// Whole-token bounds of a word of length len at the 1-based position i whose last
// possible position is last.
bool TokenBounds(QStringView text, int i, int len, int last)
{
    if (i > 1 && !IsDelimiterFast(text[i - 2]))
        return false;
    if (i < last && !IsDelimiterFast(text[i + len - 1]))
        return false;
    return true;
}

} // namespace

bool SameChars(QStringView a, QStringView b, bool ignoreCase)
{
    if (a.size() != b.size())
        return false;
    if (!ignoreCase)
        return a == b;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i]))
            return false;
    return true;
}

bool IsTokenDelimiter(QChar ch)
{
    return IsDelimiterFast(ch);
}

bool UpdateQuoteState(QChar ch, QChar next, QChar& quote, int& position)
{
    if (!IsQuote(ch))
        return quote.isNull();
    if (!quote.isNull() && ch == next) {
        ++position;
        return false;
    }
    if (quote.isNull())
        quote = ch;
    else if (ch == quote)
        quote = QChar();
    return false;
}

int FindToken(QStringView text, QStringView word, bool ignoreCase)
{
    const int n = int(text.size());
    const int len = int(word.size());
    if (len == 0)
        return n > 0 ? 1 : 0;
    const int last = n - len + 1;
    if (last < 1)
        return 0;
    const bool delimiterWord = AllDelimiters(word);
    QChar quote;
    for (int i = 1; i <= last; ++i) {
        bool outside;
        if (i < last)
            outside = UpdateQuoteState(text[i - 1], text[i], quote, i);
        else
            outside = !IsQuote(text[i - 1]);
        if (!outside)
            continue;
        if (delimiterWord || TokenBounds(text, i, len, last)) {
            if (SameChars(text.mid(i - 1, len), word, ignoreCase))
                return i;
        }
    }
    return 0;
}

QString ReplaceToken(const QString& text, const QString& word, const QString& replacement, bool ignoreCase)
{
    return *ReplaceTokenWithin(text, word, replacement, ignoreCase, -1);
}

std::optional<QString> ReplaceTokenWithin(const QString& text, const QString& word, const QString& replacement,
                                          bool ignoreCase, qsizetype maxLength)
{
    if (word.isEmpty())
        return text;
    const int len = int(word.size());
    QString result;
    result.reserve(text.size());
    // The scan runs over the original text (1-based i); the result is built as it
    // goes, so that the work stays linear however many occurrences there are.
    const QStringView src(text);
    const int n = int(src.size());
    QChar quote;
    bool outside = true;    // the flag of the character before the current one
    QChar before;           // the character before the current one (null at the start)
    int copied = 0;         // characters of src already copied to result
    const int last = n - len + 1;
    int i = 1;
    while (i <= last) {
        if (outside) {
            const bool startOk = before.isNull() || IsDelimiterFast(before);
            const bool endOk = i == last || IsDelimiterFast(src[i + len - 1]);
            if (startOk && endOk && SameChars(src.mid(i - 1, len), word, ignoreCase)) {
                result += src.mid(copied, i - 1 - copied);
                if (maxLength >= 0 && result.size() + replacement.size() + (n - (i - 1 + len)) > maxLength)
                    return std::nullopt;
                result += replacement;
                copied = i - 1 + len;
                // The scan goes on after the match; the inserted text stands before it.
                // Nothing inserted: the character before stays the one before the match.
                if (!replacement.isEmpty()) {
                    before = replacement.back();
                    outside = quote.isNull() && !IsQuote(before);
                }
                i += len;
                continue;
            }
        }
        int pos = i;
        if (i < last)
            outside = UpdateQuoteState(src[i - 1], src[i], quote, pos);
        else
            outside = !IsQuote(src[i - 1]);
        before = src[pos - 1];  // after a doubled quote, the second quote character
        i = pos + 1;
    }
    result += src.mid(copied);
    return result;
}

void SplitText(const QString& text, QStringList& list, const QString& delimiter, bool outsideQuotes)
{
    list.clear();
    if (text.isEmpty())
        return;
    if (delimiter.isEmpty()) {
        list << text;
        return;
    }
    // The text with the delimiter appended, so that the last piece ends at a
    // delimiter too (with outsideQuotes also after an unclosed quoted text).
    const QString work = text + delimiter;
    const QStringView all(work);
    const qsizetype textLength = text.size();
    const qsizetype dlen = delimiter.size();
    qsizetype offset = 0;
    while (offset <= textLength) {
        const QStringView rest = all.mid(offset);
        const qsizetype p = outsideQuotes ? FindToken(rest, delimiter, false) : rest.indexOf(delimiter) + 1;
        const qsizetype start = offset + p - 1;
        // Not found (a delimiter FindToken cannot find), or found reaching into the
        // appended delimiter (one whose end overlaps its start, such as ",,"): the
        // rest of the text is the last item.
        if (p == 0 || (start < textLength && start + dlen > textLength)) {
            list << text.mid(offset);
            return;
        }
        list << all.mid(offset, start - offset).toString();
        if (start >= textLength)
            return;  // the appended delimiter
        offset = start + dlen;
    }
}

QStringList SplitText(const QString& text, const QString& delimiter, bool outsideQuotes)
{
    QStringList list;
    SplitText(text, list, delimiter, outsideQuotes);
    return list;
}

QString TrimControl(const QString& text)
{
    qsizetype start = 0, end = text.size();
    while (start < end && text.at(start).unicode() <= 0x20)
        ++start;
    while (end > start && text.at(end - 1).unicode() <= 0x20)
        --end;
    return text.mid(start, end - start);
}

QString FirstToken(const QString& text)
{
    const QString trimmed = TrimControl(text);
    if (trimmed.isEmpty())
        return {};
    const bool delimiterClass = IsTokenDelimiter(trimmed.at(0));
    qsizetype end = 1;
    while (end < trimmed.size() && IsTokenDelimiter(trimmed.at(end)) == delimiterClass)
        ++end;
    return TrimControl(trimmed.left(end));
}

QString StripSqlComments(const QString& statement)
{
    return StripSqlComments(statement, ReadOptionInteger(SOptDB, SOptDeleteRemark, 1) != 0);
}

QString StripSqlComments(const QString& s, bool enabled)
{
    if (!enabled)
        return s;
    QString out;
    out.reserve(s.size());
    const qsizetype n = s.size();
    QChar quote;
    qsizetype i = 0;
    while (i < n) {
        const QChar c = s.at(i);
        const QChar next = i + 1 < n ? s.at(i + 1) : QChar();
        if (!quote.isNull()) {
            out += c;
            if (IsQuote(c) && c == next) {  // a doubled quote inside the literal
                out += next;
                i += 2;
                continue;
            }
            if (c == quote)
                quote = QChar();
            ++i;
            continue;
        }
        if (IsQuote(c)) {
            quote = c;
            out += c;
            ++i;
            continue;
        }
        if ((c == QLatin1Char('-') && next == QLatin1Char('-')) || (c == QLatin1Char('/') && next == QLatin1Char('/'))) {
            // A line comment ends before the line break, CR LF or a lone LF or CR.
            while (i < n && s.at(i) != QLatin1Char('\r') && s.at(i) != QLatin1Char('\n'))
                ++i;
            continue;
        }
        if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            // The closing "*/" may share the asterisk of "/*": "/*/" is one comment.
            const qsizetype close = s.indexOf(QStringLiteral("*/"), i + 1);
            if (close < 0) {
                out += QStringView(s).mid(i);  // never closed: it stays
                break;
            }
            // A comment separates what stands around it: between two characters that
            // are no white space it leaves one blank, so "select/**/a" stays two words
            // and "-/**/-" does not become a line comment.
            const qsizetype after = close + 2;
            if (!out.isEmpty() && !out.back().isSpace() && after < n && !s.at(after).isSpace())
                out += QLatin1Char(' ');
            i = after;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}
