#include "core/common/WildcardMatch.h"

#include <QList>

namespace {

char32_t Fold(char32_t c)
{
    return c >= 'A' && c <= 'Z' ? c + 32 : c;
}

} // namespace

bool WildcardMatch(const QString& text, const QString& pattern)
{
    const QList<uint> t = text.toUcs4();
    const QList<uint> p = pattern.toUcs4();
    const qsizetype n = t.size(), m = p.size();
    qsizetype ti = 0, pi = 0;
    // The last "*" seen and the text position its run currently ends at: on a
    // mismatch the run grows by one character and matching resumes after the "*".
    qsizetype starPi = -1, starTi = 0;
    while (ti < n) {
        if (pi < m && p[pi] == '*') {
            starPi = pi++;
            starTi = ti;
            continue;
        }
        if (pi < m && (p[pi] == '?' || Fold(p[pi]) == Fold(t[ti]))) {
            ++pi;
            ++ti;
            continue;
        }
        if (starPi < 0)
            return false;
        pi = starPi + 1;
        ti = ++starTi;
    }
    while (pi < m && p[pi] == '*')
        ++pi;
    return pi == m;
}
