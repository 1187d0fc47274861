/*
 * Writes a double as text with up to 15 significant digits. The shortest round-trip digits are
 * taken first and laid out by hand; where that gives no usable result, QString's own 15-digit
 * formatting takes over. Both public functions rest on the same digit extraction, so they agree on
 * which values are short.
 */
#include "platform/data/FloatText.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

// Value = d.ddd × 10^Exponent, the point after the first digit: -998.5 is held as 9985, Exponent
// 2, Negative set. Digits has no terminator; Count bounds it.
struct TDigits {
    char Digits[20];
    int Count = 0;
    int Exponent = 0;
    bool Negative = false;
};

// The shortest round-trip digits of a normal double; false when they are more than
// 15 (the 15-digit rounding then differs from them).
bool ShortestDigits(double value, TDigits& out)
{
    // Zero, subnormals, infinities and NaN stop here.
    if (!std::isnormal(value))
        return false;
    char buf[40];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    const char* p = buf;
    if (*p == '-') {
        out.Negative = true;
        ++p;
    }
    const char* e = std::find(p, static_cast<const char*>(r.ptr), 'e');
    for (const char* q = p; q < e; ++q) {
        if (*q == '.')
            continue;
        // A 16th digit ends the attempt with `out` half filled, so callers must not read it after
        // false.
        if (out.Count == 15)
            return false;
        out.Digits[out.Count++] = *q;
    }
    const char* x = e + 1;
    // from_chars accepts a minus sign but no plus.
    if (*x == '+')
        ++x;
    std::from_chars(x, r.ptr, out.Exponent);
    return true;
}

} // namespace

bool HasShortFloatText(double value)
{
    TDigits d;
    return ShortestDigits(value, d);
}

QString FloatText(double value)
{
    // Also catches negative zero, which thus loses its sign.
    if (value == 0)
        return QStringLiteral("0");
    TDigits d;
    if (!ShortestDigits(value, d))
        return QString::number(value, 'g', 15);
    // Laid out as the "%.15g" conversion does: fixed for exponents -4..14, else
    // scientific with a signed exponent of at least two digits.
    char buf[40];
    char* o = buf;
    if (d.Negative)
        *o++ = '-';
    const int exp = d.Exponent;
    if (exp < -4 || exp >= 15) {
        *o++ = d.Digits[0];
        if (d.Count > 1) {
            *o++ = '.';
            o = std::copy(d.Digits + 1, d.Digits + d.Count, o);
        }
        *o++ = 'e';
        *o++ = exp < 0 ? '-' : '+';
        int a = exp < 0 ? -exp : exp;
        if (a >= 100) {
            *o++ = char('0' + a / 100);
            a %= 100;
        }
        *o++ = char('0' + a / 10);
        *o++ = char('0' + a % 10);
    } else if (exp < 0) {
        *o++ = '0';
        *o++ = '.';
        // 0.05 has exponent -2: one zero after the point, then the 5.
        o = std::fill_n(o, -exp - 1, '0');
        o = std::copy(d.Digits, d.Digits + d.Count, o);
    } else {
        // Pads with zeros up to the units place: digits 12 with exponent 3 give 1200.
        for (int i = 0; i <= exp; ++i)
            *o++ = i < d.Count ? d.Digits[i] : '0';
        if (d.Count > exp + 1) {
            *o++ = '.';
            o = std::copy(d.Digits + exp + 1, d.Digits + d.Count, o);
        }
    }
    return QString::fromLatin1(buf, o - buf);
}
