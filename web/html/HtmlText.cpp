/*
 * Escapes text for HTML and for script literals and builds image tags. The HTML escaper appends to
 * a caller's buffer and copies unchanged stretches whole; EscapeHtmlText wraps it for a single
 * string. The script escaper goes character by character, and the image tag has the same pair of
 * an appending and a returning form.
 */
#include "web/html/HtmlText.h"

void AppendEscapedHtmlText(QString& out, QStringView text)
{
    qsizetype plain = 0;  // the start of the run not yet copied
    for (qsizetype i = 0; i < text.size(); ++i) {
        QLatin1String entity;
        qsizetype skip = 0;
        switch (text[i].unicode()) {
        case u'&': entity = QLatin1String("&amp;"); break;
        case u'<': entity = QLatin1String("&lt;"); break;
        case u'>': entity = QLatin1String("&gt;"); break;
        case u'"': entity = QLatin1String("&quot;"); break;
        case u'\r':
            // A lone CR sets no entity and so stays in the running stretch.
            if (i + 1 < text.size() && text[i + 1] == u'\n') {
                entity = QLatin1String("<br>");
                skip = 1;
            }
            break;
        case u'\n': entity = QLatin1String("<br>"); break;
        default: break;
        }
        if (entity.isNull())
            continue;
        // Copies the stretch before the special character, then its replacement. For "a<b" this
        // writes "a" and "&lt;", and the "b" follows after the loop.
        out.append(text.mid(plain, i - plain)).append(entity);
        // Steps over the LF of a pair, which would otherwise give a second "<br>".
        i += skip;
        plain = i + 1;
    }
    out.append(text.mid(plain));
}

QString EscapeHtmlText(const QString& text)
{
    QString out;
    out.reserve(text.size() + text.size() / 8);
    AppendEscapedHtmlText(out, text);
    return out;
}

QString EscapeScriptString(const QString& text)
{
    QString out;
    out.reserve(text.size() + text.size() / 8);
    for (QChar c : text) {
        switch (c.unicode()) {
        case u'\\': out += QLatin1String("\\\\"); break;
        case u'\'': out += QLatin1String("\\'"); break;
        case u'"': out += QLatin1String("\\\""); break;
        case u'\r': out += QLatin1String("\\r"); break;
        case u'\n': out += QLatin1String("\\n"); break;
        case u'<': out += QLatin1String("\\x3C"); break;
        // Older script engines treat these two separators as line ends, which may not stand inside
        // a string literal.
        case 0x2028: out += QLatin1String("\\u2028"); break;
        case 0x2029: out += QLatin1String("\\u2029"); break;
        default: out += c;
        }
    }
    return out;
}

QString StripAccelForScript(const QString& caption, bool escape)
{
    // Everything from "(&" on is dropped, also what follows the bracket: "打开(&O)..." gives "打开".
    const qsizetype accel = caption.indexOf(QLatin1String("(&"));
    const QString text = accel < 0 ? caption : caption.left(accel);
    return escape ? EscapeScriptString(text) : text;
}

void AppendImageTag(QString& out, const QString& fileName)
{
    out.append(QLatin1String("<img src=\"../images/")).append(fileName).append(QLatin1String("\">"));
}

QString MakeImageTag(const QString& fileName)
{
    QString tag;
    AppendImageTag(tag, fileName);
    return tag;
}
