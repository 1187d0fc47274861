/*
 * Decides whether one value satisfies a list of conditions. Each piece of the list is cut into an
 * operator and a trimmed operand, and a switch picks the test: comparisons and ranges work on
 * numbers or on texts depending on the mode, while lists, patterns and Contain work on the text in
 * both modes. A comparison that cannot read its operand counts as not holding and the loop goes
 * on, but a numeric range with unreadable bounds ends the whole match.
 */
#include "core/common/Conditions.h"
#include "core/common/SqlText.h"
#include "core/common/WildcardMatch.h"

#include <QLocale>
#include <array>
#include <optional>

namespace {

enum class TOp { None, Eq, Ne, Gt, Lt, Ge, Le, Range, OutRange, Like, NotLike, In, NotIn, Contain, NotContain };

// One spelling of an operator. Two spellings may share an Op, as "<>" and "!=" do.
struct TOpName {
    const char* Name;
    TOp Op;
};

// Longest first, so that the first hit is the longest known operator.
constexpr std::array<TOpName, 15> Operators = {{
    {"NotContain", TOp::NotContain},
    {"OutRange", TOp::OutRange},
    {"notLike", TOp::NotLike},
    {"Contain", TOp::Contain},
    {"NotIn", TOp::NotIn},
    {"Range", TOp::Range},
    {"Like", TOp::Like},
    {"<>", TOp::Ne},
    {"!=", TOp::Ne},
    {">=", TOp::Ge},
    {"<=", TOp::Le},
    {"In", TOp::In},
    {"=", TOp::Eq},
    {">", TOp::Gt},
    {"<", TOp::Lt},
}};

bool IsWordChar(QChar c)
{
    return !IsTokenDelimiter(c);
}

// The operator at the start of the condition and the operand after it, trimmed.
std::pair<TOp, QString> SplitCondition(const QString& condition)
{
    // The table order matters for symbols too: were "<" tried before "<>", the condition "<>5"
    // would become Lt with the operand ">5".
    for (const TOpName& candidate : Operators) {
        const QLatin1String name(candidate.Name);
        if (!condition.startsWith(name, Qt::CaseInsensitive))
            continue;
        // Symbols need no delimiter after them, so "=5" and "= 5" give the same operand.
        const bool word = QChar(QLatin1Char(candidate.Name[0])).isLetter();
        if (word && condition.size() > name.size() && IsWordChar(condition.at(name.size())))
            continue;  // "Range10-20", "Index": no operator of ours
        return {candidate.Op, TrimControl(condition.mid(name.size()))};
    }
    return {TOp::None, {}};
}

// Reads the C form first and the system locale's form second, so a text that both accept takes its
// C meaning: "1.234" is a little over one even where the point groups thousands.
std::optional<double> ReadNumber(const QString& raw)
{
    const QString text = raw.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    bool ok = false;
    double v = QLocale::c().toDouble(text, &ok);
    if (ok)
        return v;
    v = QLocale::system().toDouble(text, &ok);
    if (ok)
        return v;
    return std::nullopt;
}

// low-high at the first minus sign (text mode, and Contain).
bool SplitAtMinus(const QString& operand, QString& low, QString& high)
{
    const qsizetype minus = operand.indexOf(QLatin1Char('-'));
    if (minus < 0)
        return false;
    low = operand.left(minus).trimmed();
    high = operand.mid(minus + 1).trimmed();
    return true;
}

// Numeric bounds: the first minus sign whose both sides are numbers, so that
// negative bounds ("-10--5") work too. Nothing when the operand has no minus sign;
// empty optionals when no split gives two numbers.
bool SplitNumericRange(const QString& operand, std::optional<double>& low, std::optional<double>& high)
{
    bool anyMinus = false;
    // Trace for "-10--5": the split at 0 has an empty left side, the one at 3 gives "-10" and "-5"
    // and wins. An exponent works as well: "1e-5-2" fails at "1e" and splits into 1e-5 and 2.
    for (qsizetype i = 0; i < operand.size(); ++i) {
        if (operand.at(i) != QLatin1Char('-'))
            continue;
        anyMinus = true;
        const auto l = ReadNumber(operand.left(i));
        const auto h = ReadNumber(operand.mid(i + 1));
        if (l && h) {
            low = l;
            high = h;
            return true;
        }
    }
    // The result true with empty bounds tells the caller that a minus sign was there but no usable
    // numbers, as in "a-b".
    low.reset();
    high.reset();
    return anyMinus;
}

int CompareText(const QString& a, const QString& b)
{
    return QString::compare(a, b, Qt::CaseSensitive);
}

bool ItemsContain(const QString& operand, const QString& value)
{
    const QStringList items = SplitText(operand, QStringLiteral(","), false);
    // Items are trimmed but the value is not, and the comparison is exact in case. Numeric mode
    // changes nothing here: "In 1,2" does not hold for "1.0".
    for (const QString& item : items)
        if (item.trimmed() == value)
            return true;
    return false;
}

bool ContainHolds(const QString& operand, const QString& value)
{
    QString low, high;
    // Without a minus sign this is a plain substring test, which an empty operand passes for every
    // value.
    if (!SplitAtMinus(operand, low, high))
        return value.contains(operand);
    // Contain c1-c2: one character on each side (a character outside the BMP counts
    // as one).
    const QList<uint> l = low.toUcs4(), h = high.toUcs4();
    // Sides of other lengths hold for nothing, so "ab-cd" is not searched for as a literal text.
    if (l.size() != 1 || h.size() != 1)
        return false;
    // One character within the bounds is enough: "a-f" holds for "xyc" because of the "c". Bounds
    // in reverse order match nothing.
    for (const uint c : value.toUcs4())
        if (c >= l[0] && c <= h[0])
            return true;
    return false;
}

} // namespace

bool MatchCondition(const QString& conditions, const QString& value, bool asText)
{
    // This comes before the negative operators, so Ne, NotIn and the like do not hold for an empty
    // value either.
    if (value.isEmpty())
        return false;
    // Read once for all conditions. In text mode it stays empty, and the branches that use the
    // number are not reached.
    const std::optional<double> read = asText ? std::nullopt : ReadNumber(value);
    const bool isNumber = read.has_value();
    const double number = read.value_or(0.0);
    const QStringList items = SplitText(conditions, QStringLiteral(";"), false);
    for (const QString& raw : items) {
        const QString condition = TrimControl(raw);
        if (condition.isEmpty())
            continue;
        const auto [op, operand] = SplitCondition(condition);
        bool holds = false;
        switch (op) {
        case TOp::None:
            break;
        case TOp::Eq:
        case TOp::Ne:
        case TOp::Gt:
        case TOp::Lt:
        case TOp::Ge:
        case TOp::Le: {
            int cmp = 0;
            if (asText) {
                cmp = CompareText(value, operand);
            } else {
                const auto right = ReadNumber(operand);
                // Leaving here keeps holds false for every comparison, Ne included: "<>5" does not
                // hold for "abc" in numeric mode.
                if (!isNumber || !right)
                    break;
                cmp = number < *right ? -1 : (number > *right ? 1 : 0);
            }
            holds = (op == TOp::Eq && cmp == 0) || (op == TOp::Ne && cmp != 0) || (op == TOp::Gt && cmp > 0) ||
                    (op == TOp::Lt && cmp < 0) || (op == TOp::Ge && cmp >= 0) || (op == TOp::Le && cmp <= 0);
            break;
        }
        case TOp::Range:
        case TOp::OutRange: {
            if (asText) {
                QString low, high;
                // OutRange is not the plain negation of Range: without a minus sign neither holds.
                if (!SplitAtMinus(operand, low, high))
                    break;
                const bool inside = CompareText(value, low) >= 0 && CompareText(value, high) <= 0;
                holds = op == TOp::Range ? inside : !inside;
                break;
            }
            std::optional<double> low, high;
            if (!SplitNumericRange(operand, low, high))
                break;
            // Checked before the value itself, and later conditions are not tried. With the value
            // 5, "Range a-b;=5" gives false, while "=5;Range a-b" has already returned true.
            if (!low || !high)
                return false;  // bounds that are no numbers end the match
            if (!isNumber)
                break;
            // Both bounds belong to the range. With reversed bounds such as "9-1" nothing is
            // inside, so OutRange holds for every ordinary number.
            const bool inside = number >= *low && number <= *high;
            holds = op == TOp::Range ? inside : !inside;
            break;
        }
        case TOp::Like:
            holds = WildcardMatch(value, operand);
            break;
        case TOp::NotLike:
            holds = !WildcardMatch(value, operand);
            break;
        case TOp::In:
            holds = ItemsContain(operand, value);
            break;
        case TOp::NotIn:
            holds = !ItemsContain(operand, value);
            break;
        case TOp::Contain:
            holds = ContainHolds(operand, value);
            break;
        case TOp::NotContain:
            holds = !value.contains(operand);
            break;
        }
        if (holds)
            return true;
    }
    return false;
}
