#include "web/html/HtmlText.h"

QString EscapeHtmlText(const QString& text)
{
    QString out;
    out.reserve(text.size() + text.size() / 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        switch (c.unicode()) {
        case u'&': out += QLatin1String("&amp;"); break;
        case u'<': out += QLatin1String("&lt;"); break;
        case u'>': out += QLatin1String("&gt;"); break;
        case u'"': out += QLatin1String("&quot;"); break;
        case u'\r':
            if (i + 1 < text.size() && text.at(i + 1) == u'\n') {
                out += QLatin1String("<br>");
                ++i;
            } else {
                out += c;
            }
            break;
        case u'\n': out += QLatin1String("<br>"); break;
        default: out += c;
        }
    }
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
        case 0x2028: out += QLatin1String("\\u2028"); break;
        case 0x2029: out += QLatin1String("\\u2029"); break;
        default: out += c;
        }
    }
    return out;
}

QString StripAccelForScript(const QString& caption, bool escape)
{
    const qsizetype accel = caption.indexOf(QLatin1String("(&"));
    const QString text = accel < 0 ? caption : caption.left(accel);
    return escape ? EscapeScriptString(text) : text;
}

QString MakeImageTag(const QString& fileName)
{
    return QLatin1String("<img src=\"../images/") + fileName + QLatin1String("\">");
}
