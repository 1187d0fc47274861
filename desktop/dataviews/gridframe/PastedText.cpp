/*
 * Turns pasted clipboard text into record lines and unwraps the quoting of memo values. The grid's
 * paste splits the text here first, cuts each line at its TABs, and then passes the pieces meant
 * for memo fields through the second function, so quotes play no part in finding line ends.
 */
#include "desktop/dataviews/gridframe/PastedText.h"

QStringList SplitPastedLines(const QString& text, bool memoShown)
{
    if (memoShown) {
        QStringList lines = text.split(QStringLiteral("\r\n"));
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    while (start < n) {
        qsizetype end = start;
        while (end < n && text[end] != QLatin1Char('\r') && text[end] != QLatin1Char('\n'))
            ++end;
        lines << text.mid(start, end - start);
        // Takes CR LF as one line end: "a", CR LF, CR LF, "b" gives a, an empty line and b.
        if (end < n && text[end] == QLatin1Char('\r') && end + 1 < n && text[end + 1] == QLatin1Char('\n'))
            ++end;
        start = end + 1;
    }
    return lines;
}

QString PastedMemoValue(const QString& value)
{
    QString text = value;
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    if (!text.startsWith(QLatin1Char('"')))
        return text;
    // The value ends at the first quote that is not doubled; an unclosed value
    // runs to the end.
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 1; i < text.size(); ++i) {
        if (text[i] != QLatin1Char('"')) {
            out += text[i];
            continue;
        }
        // The value "a""b"c gives a"b; what follows the closing quote is dropped.
        if (i + 1 < text.size() && text[i + 1] == QLatin1Char('"')) {
            out += QLatin1Char('"');
            ++i;
            continue;
        }
        break;
    }
    return out;
}
