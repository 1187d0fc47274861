// libFuzzer target: the SQL token engine, condition matching and name patterns.
// Each function must end, never read outside its text, and keep its invariants.
#include "FuzzInput.h"
#include "core/common/Conditions.h"
#include "core/common/SqlText.h"
#include "core/common/WildcardMatch.h"

#include <cstdlib>
#include <vector>

#define FUZZ_ASSERT(cond)  \
    do {                   \
        if (!(cond))       \
            std::abort();  \
    } while (0)

namespace {

bool SameAscii(const QString& a, const QString& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const auto fold = [](QChar c) {
            return c.unicode() >= 'A' && c.unicode() <= 'Z' ? QChar(char16_t(c.unicode() + 32)) : c;
        };
        if (fold(a[i]) != fold(b[i]))
            return false;
    }
    return true;
}

// The glob by dynamic programming over all prefixes: slow, plainly right.
bool ReferenceMatch(const QList<uint>& t, const QList<uint>& p)
{
    const auto fold = [](uint c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
    std::vector<std::vector<char>> m(size_t(p.size() + 1), std::vector<char>(size_t(t.size() + 1), 0));
    m[0][0] = 1;
    for (qsizetype i = 1; i <= p.size(); ++i) {
        const uint c = p[i - 1];
        m[size_t(i)][0] = c == '*' && m[size_t(i - 1)][0];
        for (qsizetype j = 1; j <= t.size(); ++j) {
            if (c == '*')
                m[size_t(i)][size_t(j)] = m[size_t(i - 1)][size_t(j)] || m[size_t(i)][size_t(j - 1)];
            else
                m[size_t(i)][size_t(j)] = (c == '?' || fold(c) == fold(t[j - 1])) && m[size_t(i - 1)][size_t(j - 1)];
        }
    }
    return m[size_t(p.size())][size_t(t.size())];
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const TFuzzInput input(data, size);
    const QString text = input.Part(0);
    const QString word = input.Part(1);
    const QString replacement = input.Part(2);
    const bool ignoreCase = input.Mode & 2;

    const int found = FindToken(text, word, ignoreCase);
    FUZZ_ASSERT(found >= 0 && found <= text.size() + 1);
    if (found > 0 && !word.isEmpty()) {
        FUZZ_ASSERT(found + word.size() - 1 <= text.size());
        const QString at = text.mid(found - 1, word.size());
        FUZZ_ASSERT(ignoreCase ? SameAscii(at, word) : at == word);
    }

    const QString replaced = ReplaceToken(text, word, replacement, ignoreCase);
    // Replacing a word by itself changes nothing.
    FUZZ_ASSERT(ReplaceToken(text, word, word, false) == text);
    (void)replaced;

    // A plain split joined again gives the text back.
    for (const QString& delimiter : {QStringLiteral(","), QStringLiteral("&??ET"), word}) {
        const QStringList plain = SplitText(text, delimiter, false);
        if (!delimiter.isEmpty() && !text.isEmpty())
            FUZZ_ASSERT(plain.join(delimiter) == text);
        const QStringList quoted = SplitText(text, delimiter, true);
        if (!text.isEmpty())
            FUZZ_ASSERT(!quoted.isEmpty());
    }

    const QString first = FirstToken(text);
    FUZZ_ASSERT(first.size() <= text.size());

    const QString stripped = StripSqlComments(text, true);
    FUZZ_ASSERT(stripped.size() <= text.size());
    FUZZ_ASSERT(StripSqlComments(text, false) == text);
    // Stripping is done in one pass: what is left has no complete comment outside
    // quotes that a second pass would still find, so a second pass changes nothing
    // unless the first left an unclosed block.
    if (!stripped.contains(QStringLiteral("/*")))
        FUZZ_ASSERT(StripSqlComments(stripped, true) == stripped);

    (void)MatchCondition(text, word, input.Mode & 4);
    (void)MatchCondition(word, text, !(input.Mode & 4));

    const bool matched = WildcardMatch(text, word);
    if (!word.contains(QLatin1Char('*')) && !word.contains(QLatin1Char('?')))
        FUZZ_ASSERT(matched == SameAscii(text, word));
    if (text.size() <= 64 && word.size() <= 64)
        FUZZ_ASSERT(matched == ReferenceMatch(text.toUcs4(), word.toUcs4()));
    FUZZ_ASSERT(WildcardMatch(text, QStringLiteral("*")));
    if (!text.contains(QLatin1Char('*')) && !text.contains(QLatin1Char('?')))
        FUZZ_ASSERT(WildcardMatch(text, text));
    return 0;
}
