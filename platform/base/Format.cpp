/*
 * Formats values by pattern in the class library's style: argument lists, floating-point numbers
 * and date-times. FormatList walks its pattern once and takes arguments as the specifiers ask for
 * them, raising an Exception on any mismatch. FormatFloat splits its pattern into sections, parses
 * the one that fits the value into pieces and fills those pieces with rounded digits.
 * FormatDateTime appends field by field and calls itself for fields that stand for a whole
 * configured pattern. All of them take separators and names from the one shared FormatSettings
 * object.
 */
#include "platform/base/Format.h"
#include "platform/base/Exception.h"

#include <QLocale>
#include <cmath>
#include <cstdio>
#include <optional>

TFormatSettings::TFormatSettings()
{
    static const char16_t* const digits[] = {u"一", u"二", u"三", u"四", u"五", u"六",
                                             u"七", u"八", u"九", u"十", u"十一", u"十二"};
    for (const char16_t* d : digits) {
        ShortMonthNames << QString::fromUtf16(d) + QStringLiteral("月");
        LongMonthNames << QString::fromUtf16(d) + QStringLiteral("月");
    }
    // Sunday comes first, so that Qt's dayOfWeek() % 7 is the index: Monday is 1 and Sunday 7
    // becomes 0.
    static const char16_t* const days[] = {u"日", u"一", u"二", u"三", u"四", u"五", u"六"};
    for (const char16_t* d : days) {
        ShortDayNames << QStringLiteral("星期") + QString::fromUtf16(d);
        LongDayNames << QStringLiteral("星期") + QString::fromUtf16(d);
    }
}

const TFormatSettings& FormatSettings()
{
    // Built on first use and constant afterwards, so the reference stays valid and can be read
    // from several threads.
    static const TFormatSettings settings;
    return settings;
}

// ---------------------------------------------------------------------------------
// Format

namespace {

// Does not return, so callers use it as a guard and carry on as if the test had passed.
[[noreturn]] void BadFormat(const QString& pattern)
{
    throw Exception(QStringLiteral("格式 [%1] 无效或与参数不符.").arg(pattern));
}

// Goes by the stored type, not by convertibility: a string "12" is refused for %d, while a bool is
// accepted and prints as 0 or 1.
bool IsIntegral(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

bool IsNumber(const QVariant& v)
{
    return IsIntegral(v) || v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float;
}

// Expects bare digits, since a sign would be counted as one. A separator follows each digit that
// has a non-zero multiple of three digits to its right: 1234567 breaks after the 1 and the 4.
QString GroupThousands(const QString& digits)
{
    QString out;
    const int n = int(digits.size());
    for (int i = 0; i < n; ++i) {
        out += digits.at(i);
        const int left = n - 1 - i;
        if (left > 0 && left % 3 == 0)
            out += FormatSettings().ThousandSeparator;
    }
    return out;
}

// "%e" as the class library writes it: d.ddd...E+ddd, precision significant digits.
QString ScientificText(double value, int precision)
{
    if (precision < 1)
        precision = 1;
    if (precision > 18)
        precision = 18;
    char buffer[64];
    // One significant digit stands before the point, hence precision - 1. The clamp above also
    // keeps the text well inside the buffer.
    std::snprintf(buffer, sizeof buffer, "%.*E", precision - 1, value);
    QString text = QString::fromLatin1(buffer);
    const qsizetype e = text.indexOf(QLatin1Char('E'));
    // Infinity and NaN print without an "E" and are returned as they are.
    if (e < 0)
        return text;
    QString mantissa = text.left(e);
    QString exponent = text.mid(e + 1);
    const QChar sign = exponent.at(0);
    exponent = exponent.mid(1);
    // C writes at least two exponent digits and this format needs three: 1234.5 at precision 5
    // goes from "1.2345E+03" to "1.2345E+003".
    while (exponent.size() < 3)
        exponent.prepend(QLatin1Char('0'));
    mantissa.replace(QLatin1Char('.'), FormatSettings().DecimalSeparator);
    return mantissa + QLatin1Char('E') + sign + exponent;
}

bool AllZero(const QString& digits)
{
    // Characters that are not digits are skipped, so grouped text can be tested too; an empty text
    // counts as zero.
    for (const QChar c : digits)
        if (c.isDigit() && c != QLatin1Char('0'))
            return false;
    return true;
}

QString FixedText(double value, int precision, bool thousands)
{
    if (precision < 0)
        precision = 0;
    if (precision > 18)
        precision = 18;
    QString text = QString::number(value, 'f', precision);
    bool negative = text.startsWith(QLatin1Char('-'));
    // The sign is taken off before grouping, which expects digits only, and is put back only if
    // some digit is not zero: -0.004 at two places gives "0.00".
    if (negative)
        text.remove(0, 1);
    QString intPart = text.section(QLatin1Char('.'), 0, 0);
    const QString frac = text.contains(QLatin1Char('.')) ? text.section(QLatin1Char('.'), 1) : QString();
    if (thousands)
        intPart = GroupThousands(intPart);
    // No "-0.00" for a value that rounds to zero.
    if (negative && AllZero(intPart + frac))
        negative = false;
    QString out = negative ? QStringLiteral("-") : QString();
    out += intPart;
    if (!frac.isEmpty())
        out += FormatSettings().DecimalSeparator + frac;
    return out;
}

} // namespace

// A specifier is "%", then optionally an index with ":", a "-", a width and "." with a precision,
// then the type letter. `next` is the argument the following request will take; the helpers below
// share it.
QString FormatList(const QString& pattern, const QVariantList& args)
{
    QString out;
    int next = 0;
    const int n = int(pattern.size());
    int i = 0;
    const auto takeArg = [&](int index) -> const QVariant& {
        if (index < 0 || index >= args.size())
            BadFormat(pattern);
        // An explicit index moves the sequence too: in "%1:s %s" the second specifier takes
        // argument 2.
        next = index + 1;
        return args.at(index);
    };
    // Leaves `result` empty when there is neither "*" nor a digit, which is how a missing width or
    // precision is told from 0. A "*" consumes an argument of its own, so "%*d" with 5 and 42 pads
    // 42 to five places.
    const auto readNumber = [&](int& pos, std::optional<int>& result) {
        if (pos < n && pattern.at(pos) == QLatin1Char('*')) {
            const QVariant& v = takeArg(next);
            if (!IsIntegral(v))
                BadFormat(pattern);
            result = v.toInt();
            ++pos;
            return;
        }
        int start = pos;
        // isDigit() also accepts digits of other scripts; the second test limits the run to ASCII.
        while (pos < n && pattern.at(pos).isDigit() && pattern.at(pos).unicode() < 128)
            ++pos;
        if (pos > start) {
            bool ok = false;
            const int v = pattern.mid(start, pos - start).toInt(&ok);
            if (!ok || v > 100000)
                BadFormat(pattern);
            result = v;
        }
    };
    while (i < n) {
        const QChar c = pattern.at(i);
        if (c != QLatin1Char('%')) {
            out += c;
            ++i;
            continue;
        }
        ++i;
        if (i >= n)
            BadFormat(pattern);
        if (pattern.at(i) == QLatin1Char('%')) {
            out += QLatin1Char('%');
            ++i;
            continue;
        }
        // [index ":"]
        int pos = i;
        while (pos < n && pattern.at(pos).unicode() >= '0' && pattern.at(pos).unicode() <= '9')
            ++pos;
        // Digits are an index only if a colon follows. Otherwise pos goes back and they are read
        // again as the width: "%2:d" selects argument 2, "%2d" pads to two places.
        if (pos > i && pos < n && pattern.at(pos) == QLatin1Char(':')) {
            bool ok = false;
            next = pattern.mid(i, pos - i).toInt(&ok);
            if (!ok)
                BadFormat(pattern);
            ++pos;
        } else {
            pos = i;
        }
        bool left = false;
        if (pos < n && pattern.at(pos) == QLatin1Char('-')) {
            left = true;
            ++pos;
        }
        std::optional<int> width;
        readNumber(pos, width);
        std::optional<int> precision;
        if (pos < n && pattern.at(pos) == QLatin1Char('.')) {
            ++pos;
            readNumber(pos, precision);
            // A point without digits means precision 0, not the type's default.
            if (!precision)
                precision = 0;
        }
        if (pos >= n)
            BadFormat(pattern);
        const QChar type = pattern.at(pos).toLower();
        i = pos + 1;
        // The value is taken after any "*" arguments, so these must come before it in the list.
        const QVariant& arg = takeArg(next);
        QString text;
        switch (type.unicode()) {
        case 'd':
        case 'u': {
            if (!IsIntegral(arg))
                BadFormat(pattern);
            qlonglong v = arg.toLongLong();
            // A negative value is shown as its low 32 bits: -1 prints as 4294967295.
            if (type == QLatin1Char('u') && v < 0)
                v = qlonglong(quint32(v));
            const bool negative = v < 0;
            // Negating v + 1 and adding the 1 back as unsigned avoids overflow for the smallest
            // 64-bit value, whose magnitude does not fit a signed one.
            QString digits = QString::number(negative ? -(v + 1) + 1ull : quint64(v));
            // The precision counts digits without the sign: "%.3d" with -5 gives "-005".
            if (precision)
                while (digits.size() < *precision)
                    digits.prepend(QLatin1Char('0'));
            text = (negative ? QStringLiteral("-") : QString()) + digits;
            break;
        }
        case 'x': {
            if (!IsIntegral(arg))
                BadFormat(pattern);
            const qlonglong v = arg.toLongLong();
            // Negative values that fit an int print as 32 bits, so -5 gives FFFFFFFB; lower ones
            // print all 64 bits.
            text = QString::number(v < 0 && v >= INT_MIN ? quint64(quint32(v)) : quint64(v), 16).toUpper();
            if (precision)
                while (text.size() < *precision)
                    text.prepend(QLatin1Char('0'));
            break;
        }
        case 'e':
            if (!IsNumber(arg))
                BadFormat(pattern);
            text = ScientificText(arg.toDouble(), precision.value_or(15));
            break;
        case 'f':
        case 'n':
        case 'm':
            if (!IsNumber(arg))
                BadFormat(pattern);
            // "n" and "m" are treated alike and group thousands; "f" does not.
            text = FixedText(arg.toDouble(), precision.value_or(2), type != QLatin1Char('f'));
            break;
        case 'g': {
            if (!IsNumber(arg))
                BadFormat(pattern);
            const double v = arg.toDouble();
            const int p = std::clamp(precision.value_or(15), 1, 18);
            text = QString::number(v, 'g', p).replace(QLatin1Char('e'), QLatin1Char('E'));
            text.replace(QLatin1Char('.'), FormatSettings().DecimalSeparator);
            break;
        }
        case 's':
            if (!arg.canConvert<QString>())
                BadFormat(pattern);
            text = arg.toString();
            // For strings the precision is a maximum length: "%.3s" of "abcdef" gives "abc".
            if (precision && text.size() > *precision)
                text.truncate(*precision);
            break;
        case 'p':
            text = QStringLiteral("%1").arg(arg.toULongLong(), 8, 16, QLatin1Char('0')).toUpper();
            break;
        default:
            BadFormat(pattern);
        }
        // The width only pads and never cuts. A negative one taken from "*" has no effect.
        if (width && text.size() < *width)
            text = left ? text.leftJustified(*width) : text.rightJustified(*width);
        out += text;
    }
    return out;
}

// ---------------------------------------------------------------------------------
// FormatFloat

namespace {

// Splits at ";" outside quotes.
QStringList FloatSections(const QString& pattern)
{
    // Quotes stay in the sections because ParseFloatPattern has to recognise them again. An
    // unclosed quote hides every later ";". The result has at least one section, even for an empty
    // pattern, so the caller may take the first unchecked.
    QStringList sections;
    QString current;
    QChar quote;
    for (const QChar c : pattern) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            current += c;
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
            current += c;
            continue;
        }
        if (c == QLatin1Char(';')) {
            sections << current;
            current.clear();
            continue;
        }
        current += c;
    }
    sections << current;
    return sections;
}

struct TFloatPattern {
    // Pieces in order: a literal text, or a placeholder char '0'/'#' of the integer
    // ('I') or fraction ('F') part, or the decimal point ('.'), or the exponent ('E').
    struct Piece {
        char Kind;  // 'L' literal, 'I', 'F', '.', 'E'
        QString Text;
        QChar Placeholder;
    };
    QList<Piece> Pieces;
    int IntPlaceholders = 0;
    // For "#,##0" there are four placeholders and the first "0" is the last of them, so this is 1;
    // for "0##" it is 3.
    int IntMin = 0;  // placeholders from the first "0" to the decimal point
    // Fraction places that are kept even when zero, counted up to the last "0": ".0#" gives 1 here
    // and 2 in FracMax.
    int FracMin = 0;
    int FracMax = 0;
    bool Thousands = false;
    bool Scientific = false;
    bool ExpAlwaysSign = false;
    QChar ExpLetter = QLatin1Char('E');
    // Least number of exponent digits, 2 for "E+00"; with 0 the exponent is written without
    // padding.
    int ExpDigits = 0;
    bool HasDigits = false;
};

// Sorts one section into pieces in pattern order and counts its placeholders. Characters with no
// meaning at their place become literals, such as a second decimal point.
TFloatPattern ParseFloatPattern(const QString& s)
{
    TFloatPattern p;
    bool inFraction = false;
    int firstZero = -1;
    int intIndex = 0;
    const int n = int(s.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = s.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const qsizetype end = s.indexOf(c, i + 1);
            const int stop = end < 0 ? n : int(end);
            p.Pieces.append({'L', s.mid(i + 1, stop - i - 1), {}});
            // Leaves i on the closing quote, which the loop's own increment then passes; an
            // unclosed quote ends the scan.
            i = stop;
            continue;
        }
        // An "E" is an exponent only with a sign behind it and a placeholder before it, and only
        // once; any other is literal text.
        if ((c == QLatin1Char('E') || c == QLatin1Char('e')) && i + 1 < n &&
            (s.at(i + 1) == QLatin1Char('+') || s.at(i + 1) == QLatin1Char('-')) && !p.Scientific && p.HasDigits) {
            p.Scientific = true;
            p.ExpLetter = c;
            p.ExpAlwaysSign = s.at(i + 1) == QLatin1Char('+');
            int j = i + 2;
            while (j < n && s.at(j) == QLatin1Char('0'))
                ++j;
            p.ExpDigits = j - (i + 2);
            p.Pieces.append({'E', {}, {}});
            i = j - 1;
            continue;
        }
        if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            p.HasDigits = true;
            if (inFraction) {
                p.Pieces.append({'F', {}, c});
                ++p.FracMax;
                // Every "0" moves the minimum up to its own place, so a "#" before a later "0" is
                // required as well.
                if (c == QLatin1Char('0'))
                    p.FracMin = p.FracMax;
            } else {
                p.Pieces.append({'I', {}, c});
                if (c == QLatin1Char('0') && firstZero < 0)
                    firstZero = intIndex;
                ++intIndex;
            }
            continue;
        }
        if (c == QLatin1Char('.') && !inFraction && !p.Scientific) {
            inFraction = true;
            p.Pieces.append({'.', {}, {}});
            continue;
        }
        if (c == QLatin1Char(',') && !inFraction) {
            // The comma's position does not matter: one anywhere before the point turns on
            // grouping by threes and prints nothing itself.
            p.Thousands = true;
            continue;
        }
        p.Pieces.append({'L', QString(c), {}});
    }
    p.IntPlaceholders = intIndex;
    p.IntMin = firstZero < 0 ? 0 : intIndex - firstZero;
    return p;
}

// Digits of |value| rounded half away from zero to `decimals` places.
void SplitDigits(double value, int decimals, QString& intDigits, QString& fracDigits)
{
    decimals = std::clamp(decimals, 0, 18);
    // The sign is dropped here; callers decide about the minus themselves.
    QString text = QString::number(std::fabs(value), 'f', decimals);
    intDigits = text.section(QLatin1Char('.'), 0, 0);
    fracDigits = decimals > 0 ? text.section(QLatin1Char('.'), 1) : QString();
}

// Works in two stages: first the digits are rounded, trimmed and padded to the pattern's minimums,
// then the pieces are walked in order and take those digits. The minus is the caller's choice,
// since a negative section brings its own sign.
QString RenderFloat(const TFloatPattern& p, double value, bool withMinus)
{
    QString intDigits, fracDigits;
    int exponent = 0;
    if (p.Scientific) {
        const int lead = std::max(1, p.IntPlaceholders);
        if (value != 0.0) {
            // Scales so that the mantissa has `lead` integer digits. 12345 with "0.00E+00" gets
            // exponent 4 and 1.23; with two integer placeholders it gets exponent 3 and starts
            // with 12.
            exponent = int(std::floor(std::log10(std::fabs(value)))) - (lead - 1);
            double mantissa = value / std::pow(10.0, exponent);
            // Rounding may carry into another digit: renormalise once.
            SplitDigits(mantissa, p.FracMax, intDigits, fracDigits);
            // 9.999 with "0.00E+00" first rounds to 10.00, one digit too many; the exponent
            // becomes 1 and the mantissa 1.00.
            if (intDigits.size() > lead) {
                ++exponent;
                mantissa = value / std::pow(10.0, exponent);
                SplitDigits(mantissa, p.FracMax, intDigits, fracDigits);
            }
        } else {
            SplitDigits(0.0, p.FracMax, intDigits, fracDigits);
        }
    } else {
        SplitDigits(value, p.FracMax, intDigits, fracDigits);
    }
    // Trailing zeros go only as far as the required places: 1.5 with "0.0#" gives "50", cut to
    // "5".
    while (fracDigits.size() > p.FracMin && fracDigits.endsWith(QLatin1Char('0')))
        fracDigits.chop(1);
    // Without a "0" before the point a lone zero is not shown: 0.5 with "#.00" gives ".50".
    if (intDigits == u"0" && p.IntMin == 0)
        intDigits.clear();
    while (intDigits.size() < p.IntMin)
        intDigits.prepend(QLatin1Char('0'));

    const TFormatSettings& fs = FormatSettings();
    QString out;
    if (withMinus)
        out += QLatin1Char('-');
    int intSeen = 0;
    const int extra = int(intDigits.size()) - p.IntPlaceholders;  // digits beyond the placeholders
    int digitIndex = 0;
    // Grouping depends on the digits still to come, not on the placeholders, so surplus digits are
    // grouped correctly too.
    const auto emitDigit = [&](int index) {
        out += intDigits.at(index);
        const int left = int(intDigits.size()) - 1 - index;
        if (p.Thousands && left > 0 && left % 3 == 0)
            out += fs.ThousandSeparator;
    };
    int fracIndex = 0;
    for (const auto& piece : p.Pieces) {
        switch (piece.Kind) {
        case 'L':
            out += piece.Text;
            break;
        case 'I': {
            // The placeholder at intSeen takes the digit aligned to it from the right;
            // the first one also takes every digit the pattern has no place for.
            const int slotFromRight = p.IntPlaceholders - intSeen;  // 1 for the last
            ++intSeen;
            // 12345 with "00-00" has one surplus digit: the first placeholder writes "1" and then
            // its own "2", and the rest follow to give "123-45".
            if (intSeen == 1)
                for (; digitIndex < extra; ++digitIndex)
                    emitDigit(digitIndex);
            const int index = int(intDigits.size()) - slotFromRight;
            // A negative index means the number is shorter than the pattern and this "#" stays
            // empty.
            if (index >= 0 && index >= digitIndex) {
                emitDigit(index);
                digitIndex = index + 1;
            }
            break;
        }
        case '.':
            // The point is left out when no fraction digit survived the trimming: 3 with "0.##"
            // gives "3".
            if (!fracDigits.isEmpty())
                out += fs.DecimalSeparator;
            break;
        case 'F':
            if (fracIndex < fracDigits.size())
                out += fracDigits.at(fracIndex);
            ++fracIndex;
            break;
        case 'E': {
            out += p.ExpLetter;
            if (exponent < 0)
                out += QLatin1Char('-');
            else if (p.ExpAlwaysSign)
                out += QLatin1Char('+');
            QString e = QString::number(std::abs(exponent));
            while (e.size() < p.ExpDigits)
                e.prepend(QLatin1Char('0'));
            out += e;
            break;
        }
        }
    }
    // A pattern without integer placeholders still shows the integer digits.
    if (p.IntPlaceholders == 0 && !intDigits.isEmpty()) {
        // The digits go in front of everything except the minus: 12.5 with ".00" gives "12.50".
        const int at = withMinus ? 1 : 0;
        QString grouped = p.Thousands ? GroupThousands(intDigits) : intDigits;
        out.insert(at, grouped);
    }
    return out;
}

bool RoundsToZero(const TFloatPattern& p, double value)
{
    // A scientific mantissa is scaled to the value, so only an exact zero shows as zero.
    if (p.Scientific)
        return value == 0.0;
    QString i, f;
    SplitDigits(value, p.FracMax, i, f);
    return AllZero(i + f);
}

} // namespace

QString FormatFloat(const QString& pattern, double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    if (pattern.isEmpty()) {
        QString text = QString::number(value, 'g', 15).replace(QLatin1Char('e'), QLatin1Char('E'));
        return text.replace(QLatin1Char('.'), FormatSettings().DecimalSeparator);
    }
    const QStringList sections = FloatSections(pattern);
    const TFloatPattern positive = ParseFloatPattern(sections.at(0));
    // The first section's rounding decides what counts as zero: 0.004 with "0.00;;nil" shows
    // "nil". An empty third section is ignored.
    if (sections.size() >= 3 && !sections.at(2).isEmpty() && RoundsToZero(positive, value))
        return RenderFloat(ParseFloatPattern(sections.at(2)), 0.0, false);
    // The negative section gets the magnitude and no automatic minus: -1.5 with "0.00;(0.00)"
    // gives "(1.50)". If it is empty, the first section is used with a minus.
    if (value < 0 && sections.size() >= 2 && !sections.at(1).isEmpty())
        return RenderFloat(ParseFloatPattern(sections.at(1)), -value, false);
    // Prevents "-0.00" when a small negative value rounds away under the first section.
    const bool minus = value < 0 && !RoundsToZero(positive, value);
    return RenderFloat(positive, std::fabs(value), minus);
}

// ---------------------------------------------------------------------------------
// FormatDateTime

namespace {

bool StartsWithNoCase(const QString& s, int at, QStringView word)
{
    // mid() shortens at the end of the text, so a word that no longer fits simply compares
    // unequal.
    return s.mid(at, word.size()).compare(word, Qt::CaseInsensitive) == 0;
}

QString Pad(int value, int width)
{
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

void AppendDateTime(QString& out, const QString& f, const QDateTime& dt, int depth)
{
    // The fields "c", "t" and "ddddd" expand configured patterns through this function; the limit
    // ends the recursion if such a pattern refers to itself.
    if (depth > 3)
        return;
    const TFormatSettings& fs = FormatSettings();
    const QDate date = dt.date();
    const QTime time = dt.time();
    // Tells minutes from months: "m" or "mm" after an hour field means minutes. Separators, blanks
    // and quoted text leave it set, so "h:mm" works.
    bool lastWasHour = false;
    const int n = int(f.size());
    int i = 0;
    while (i < n) {
        const QChar c = f.at(i);
        const QChar lc = c.toLower();
        const auto run = [&](QChar letter) {
            int j = i;
            while (j < n && f.at(j).toLower() == letter)
                ++j;
            return j - i;
        };
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const qsizetype end = f.indexOf(c, i + 1);
            const int stop = end < 0 ? n : int(end);
            out += f.mid(i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        if (c == QLatin1Char('/')) {
            out += fs.DateSeparator;
            ++i;
            continue;
        }
        if (c == QLatin1Char(':')) {
            out += fs.TimeSeparator;
            ++i;
            continue;
        }
        // Has to come before the field letters, or the "m" in "am/pm" would be read as a month.
        // The marker's first letter decides its case; "ampm" uses the configured strings instead.
        if (lc == QLatin1Char('a')) {
            const bool pm = time.hour() >= 12;
            if (StartsWithNoCase(f, i, u"am/pm")) {
                const QString t = pm ? QStringLiteral("pm") : QStringLiteral("am");
                out += f.at(i).isUpper() ? t.toUpper() : t;
                i += 5;
            } else if (StartsWithNoCase(f, i, u"a/p")) {
                const QString t = pm ? QStringLiteral("p") : QStringLiteral("a");
                out += f.at(i).isUpper() ? t.toUpper() : t;
                i += 3;
            } else if (StartsWithNoCase(f, i, u"ampm")) {
                out += pm ? fs.TimePMString : fs.TimeAMString;
                i += 4;
            } else {
                out += c;
                ++i;
            }
            lastWasHour = false;
            continue;
        }
        const int count = (lc == QLatin1Char('y') || lc == QLatin1Char('m') || lc == QLatin1Char('d') ||
                           lc == QLatin1Char('h') || lc == QLatin1Char('n') || lc == QLatin1Char('s') ||
                           lc == QLatin1Char('z') || lc == QLatin1Char('t') || lc == QLatin1Char('c'))
                              ? run(lc)
                              : 0;
        if (count == 0) {
            // A letter that is no field ends the hour context, so an "m" after it is a month
            // again.
            if (c.isLetter())
                lastWasHour = false;
            out += c;
            ++i;
            continue;
        }
        // The run is passed before the switch because the hour case searches what follows, and "z"
        // and "t" may give letters back.
        i += count;
        switch (lc.unicode()) {
        case 'y':
            // One or two letters give the year in its century, three or more the full year: 2024
            // is "24" or "2024".
            out += count <= 2 ? Pad(date.year() % 100, 2) : Pad(date.year(), 4);
            break;
        case 'm':
            if (lastWasHour && count <= 2) {
                out += count == 1 ? QString::number(time.minute()) : Pad(time.minute(), 2);
            } else if (count == 1) {
                out += QString::number(date.month());
            } else if (count == 2) {
                out += Pad(date.month(), 2);
            } else if (count == 3) {
                // value() returns an empty string for an index out of range, so an invalid date
                // prints no name instead of failing.
                out += fs.ShortMonthNames.value(date.month() - 1);
            } else {
                out += fs.LongMonthNames.value(date.month() - 1);
            }
            break;
        case 'd':
            // One to four letters give the number, the padded number and the short and long day
            // names; five expand the short date pattern and six or more the long one.
            if (count == 1)
                out += QString::number(date.day());
            else if (count == 2)
                out += Pad(date.day(), 2);
            else if (count == 3)
                out += fs.ShortDayNames.value(date.dayOfWeek() % 7);
            else if (count == 4)
                out += fs.LongDayNames.value(date.dayOfWeek() % 7);
            else if (count == 5)
                AppendDateTime(out, fs.ShortDateFormat, dt, depth + 1);
            else
                AppendDateTime(out, fs.LongDateFormat, dt, depth + 1);
            break;
        case 'h': {
            // With am/pm later in the pattern the hour runs 1..12.
            int hour = time.hour();
            // Only the text after the hour is searched, so a marker placed before it leaves the
            // 24-hour form. With a marker hour 0 becomes 12 and 13 becomes 1.
            const QString rest = f.mid(i);
            if (rest.contains(QStringLiteral("am/pm"), Qt::CaseInsensitive) ||
                rest.contains(QStringLiteral("a/p"), Qt::CaseInsensitive) ||
                rest.contains(QStringLiteral("ampm"), Qt::CaseInsensitive)) {
                hour %= 12;
                if (hour == 0)
                    hour = 12;
            }
            out += count == 1 ? QString::number(hour) : Pad(hour, 2);
            break;
        }
        case 'n':
            out += count == 1 ? QString::number(time.minute()) : Pad(time.minute(), 2);
            break;
        case 's':
            out += count == 1 ? QString::number(time.second()) : Pad(time.second(), 2);
            break;
        case 'z':
            out += count < 3 ? QString::number(time.msec()) : Pad(time.msec(), 3);
            // Surplus letters are handed back and read as a new field: "zzzz" at 7 ms gives "007"
            // and then "7".
            if (count > 3)
                i -= count - 3;
            break;
        case 't':
            AppendDateTime(out, count == 1 ? fs.ShortTimeFormat : fs.LongTimeFormat, dt, depth + 1);
            // At most two letters belong to one time field; the others start another on the next
            // round.
            if (count > 2)
                i -= count - 2;
            break;
        case 'c':
            AppendDateTime(out, fs.ShortDateFormat, dt, depth + 1);
            // At exactly midnight the time is left out, so a plain date prints without one.
            if (time != QTime(0, 0)) {
                out += QLatin1Char(' ');
                AppendDateTime(out, fs.LongTimeFormat, dt, depth + 1);
            }
            break;
        }
        // Any other field ends the hour context, so in "h:mm mm" the first "mm" is minutes and the
        // second the month.
        lastWasHour = lc == QLatin1Char('h');
    }
}

} // namespace

QString FormatDateTime(const QString& pattern, const QDateTime& value)
{
    QString out;
    // An empty pattern means the general form, the same one DateTimeToStr asks for.
    AppendDateTime(out, pattern.isEmpty() ? QStringLiteral("c") : pattern, value, 0);
    return out;
}

QString DateTimeToStr(const QDateTime& value)
{
    return FormatDateTime(QStringLiteral("c"), value);
}
