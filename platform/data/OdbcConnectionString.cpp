/*
 * Splits a connection string in one pass from left to right, recording for each attribute both its
 * decoded value and its position in the source, so that a caller can replace a value in the
 * original text. QuoteValue writes values in the form the constructor reads back.
 */
#include "platform/data/OdbcConnectionString.h"

TOdbcConnectionString::TOdbcConnectionString(const QString& text)
{
    const int n = int(text.size());
    int i = 0;
    while (i < n) {
        const int eq = int(text.indexOf(u'=', i));
        const int semi = int(text.indexOf(u';', i));
        // In "junk;DSN=a" the ";" comes before the "=", so reading resumes at "DSN".
        if (eq < 0 || (semi >= 0 && semi < eq)) {
            // No "=" before the next ";": not an attribute.
            if (semi < 0)
                break;
            i = semi + 1;
            continue;
        }
        TAttribute a;
        a.Start = i;
        a.Key = text.mid(i, eq - i).trimmed();
        int v = eq + 1;
        while (v < n && text.at(v) == u' ')
            ++v;
        a.ValueStart = v;
        int end;
        if (v < n && text.at(v) == u'{') {
            // A braced value runs to the "}" that is not doubled.
            int j = v + 1;
            QString value;
            // "{a}}b;c}" gives "a}b;c": the doubled brace yields one, and the ";" inside is plain
            // text.
            for (; j < n; ++j) {
                if (text.at(j) == u'}') {
                    if (j + 1 < n && text.at(j + 1) == u'}') {
                        value += u'}';
                        ++j;
                        continue;
                    }
                    break;
                }
                value += text.at(j);
            }
            a.Value = value;
            if (j >= n)
                FUnclosedBrace = v;
            end = j < n ? j + 1 : n;
            a.ValueLength = end - v;
            // The ";" found earlier may lie inside the braces, so the search starts again behind
            // them; text between "}" and ";" counts towards End but not towards the value.
            const int next = int(text.indexOf(u';', end));
            a.End = next < 0 ? n : next;
            i = next < 0 ? n : next + 1;
        } else {
            end = semi < 0 ? n : semi;
            a.Value = text.mid(v, end - v).trimmed();
            // Trailing blanks count here though Value is trimmed: "DSN= a ;" gives Value "a" with
            // length 2.
            a.ValueLength = end - v;
            a.End = end;
            i = semi < 0 ? n : semi + 1;
        }
        if (!a.Key.isEmpty())
            FAttributes << a;
    }
}

bool TOdbcConnectionString::Contains(const QString& key) const
{
    for (const TAttribute& a : FAttributes)
        if (a.Key.compare(key, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString TOdbcConnectionString::Value(const QString& key) const
{
    for (const TAttribute& a : FAttributes)
        if (a.Key.compare(key, Qt::CaseInsensitive) == 0)
            return a.Value;
    return QString();
}

QString TOdbcConnectionString::QuoteValue(const QString& value, bool braced)
{
    const bool needs = braced || value.contains(u';') || value.contains(u'{') || value.contains(u'}')
        || (!value.isEmpty() && (value.front().isSpace() || value.back().isSpace()));
    if (!needs)
        return value;
    QString escaped = value;
    // Only "}" is doubled, as the reader takes "{" inside braces literally: "a}b" becomes
    // "{a}}b}".
    escaped.replace(QStringLiteral("}"), QStringLiteral("}}"));
    return u'{' + escaped + u'}';
}
