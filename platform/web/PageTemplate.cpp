/*
 * Cuts a template into chunks of text, statements and expressions, and joins these into JavaScript
 * source that writes the text chunks by index. AppendWithTags fills the transparent tags of a text
 * chunk, and EscapeHtml turns the special characters of a value into entities. The index of a
 * chunk in FChunks is its number in the generated source, so the list must stay as it was parsed.
 */
#include "platform/web/PageTemplate.h"
#include <QRegularExpression>

TPageTemplate::TPageTemplate(const QString& text)
{
    qsizetype pos = 0;
    while (pos < text.size()) {
        const qsizetype open = text.indexOf(u"<%", pos);
        if (open < 0) {
            FChunks.append({TTemplateChunk::Html, text.mid(pos)});
            break;
        }
        if (open > pos)
            FChunks.append({TTemplateChunk::Html, text.mid(pos, open - pos)});
        const qsizetype close = text.indexOf(u"%>", open + 2);
        // An unclosed block runs to the end, as the script engine would read it; its
        // error then names the template.
        const qsizetype end = close < 0 ? text.size() : close;
        const bool expression = open + 2 < text.size() && text[open + 2] == u'=';
        // For `a<%= x %>b` open is 1 and the "=" is at 3: the chunk starts at 4 and ends before
        // the "%>" at 7, and the next text starts at 9.
        const qsizetype from = open + (expression ? 3 : 2);
        FChunks.append({expression ? TTemplateChunk::Expression : TTemplateChunk::Statements, text.mid(from, end - from)});
        FHasScript = true;
        pos = close < 0 ? text.size() : close + 2;
    }
}

QString TPageTemplate::ScriptSource() const
{
    // The outer parentheses make this an expression, so evaluating the source gives the function
    // itself.
    QString source = QStringLiteral("(function (Application, Page, Pages, EndUser, Response) {\n");
    for (qsizetype i = 0; i < FChunks.size(); ++i) {
        const TTemplateChunk& chunk = FChunks[i];
        switch (chunk.Kind) {
        case TTemplateChunk::Html:
            source += QStringLiteral("Response.Literal(%1);").arg(i);
            break;
        case TTemplateChunk::Statements:
            // The line break ends a trailing `//` comment, which would otherwise swallow the code
            // generated after it.
            source += chunk.Text + QLatin1Char('\n');
            break;
        case TTemplateChunk::Expression:
            source += QStringLiteral("Response.WriteHtml(String(") + chunk.Text + QStringLiteral("\n));");
            break;
        }
    }
    return source + QStringLiteral("\n})");
}

void AppendWithTags(QString& out, const QString& text, const std::function<QString()>& body)
{
    // A letter or underscore must follow "<#", so `<#1>` stays as text; the tag ends at the first
    // ">".
    static const QRegularExpression tag(QStringLiteral(R"(<#[A-Za-z_][^>]*>)"));
    qsizetype last = 0;
    QRegularExpressionMatchIterator it = tag.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(text).mid(last, m.capturedStart() - last);
        // The inserted body is not searched for tags in turn.
        out += body();
        last = m.capturedEnd();
    }
    out += QStringView(text).mid(last);
}

QString EscapeHtml(const QString& text)
{
    // One pass over the input, so the "&" of an entity just written is not escaped again.
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        switch (c.unicode()) {
        case u'<': out += QStringLiteral("&lt;"); break;
        case u'>': out += QStringLiteral("&gt;"); break;
        case u'&': out += QStringLiteral("&amp;"); break;
        case u'"': out += QStringLiteral("&quot;"); break;
        case u'\'': out += QStringLiteral("&#39;"); break;
        default: out += c;
        }
    }
    return out;
}
