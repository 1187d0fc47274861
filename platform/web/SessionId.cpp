/*
 * Makes and checks session identifiers and the tokens derived from them, and puts those tokens
 * into pages. A token depends on nothing but the key and the identifier, so IsValidCsrfToken
 * recomputes it instead of looking one up. InsertCsrfField scans HTML for form tags and lets
 * PostsToThisSite decide which of them get the hidden field.
 */
#include "platform/web/SessionId.h"
#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QRegularExpression>

QString NewSessionId()
{
    // Four words of 32 bits are 16 bytes, hence 32 digits.
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(words), sizeof words).toHex());
}

bool IsWellFormedSessionId(const QString& id)
{
    if (id.size() != 32)
        return false;
    // Upper-case digits are refused, because toHex writes lower case only.
    for (QChar c : id)
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f')))
            return false;
    return true;
}

QString SessionIdHash(const QString& id)
{
    return QString::fromLatin1(QCryptographicHash::hash(id.toLatin1(), QCryptographicHash::Sha256).toHex());
}

QString CsrfToken(const QByteArray& key, const QString& sessionId)
{
    // The "csrf:" prefix keeps this MAC different from one over the bare identifier under the same
    // key. Its 32 bytes become 43 characters without padding, from an alphabet that needs no
    // escaping in HTML.
    const QByteArray mac =
        QMessageAuthenticationCode::hash("csrf:" + sessionId.toLatin1(), key, QCryptographicHash::Sha256);
    return QString::fromLatin1(mac.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

bool IsValidCsrfToken(const QByteArray& key, const QString& sessionId, const QString& token)
{
    const QByteArray expected = CsrfToken(key, sessionId).toLatin1();
    const QByteArray given = token.toLatin1();
    // With an empty key no token is valid. The loop below indexes both arrays by one counter and
    // so relies on equal sizes.
    if (key.isEmpty() || given.size() != expected.size())
        return false;
    // Every byte compared, so the time taken tells nothing about where they differ.
    unsigned char diff = 0;
    for (qsizetype i = 0; i < expected.size(); ++i)
        diff |= static_cast<unsigned char>(expected[i] ^ given[i]);
    return diff == 0;
}

namespace {
bool PostsToThisSite(const QString& formTag)
{
    static const QRegularExpression method(QStringLiteral(R"(\smethod\s*=\s*["']?\s*post\b)"),
                                           QRegularExpression::CaseInsensitiveOption);
    // A form that names no method is sent as GET and gets no token.
    if (!method.match(formTag).hasMatch())
        return false;
    static const QRegularExpression action(QStringLiteral(R"re(\saction\s*=\s*(?:"([^"]*)"|'([^']*)'|([^\s>]*)))re"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = action.match(formTag);
    if (!m.hasMatch())
        return true;
    // Only one of the three alternatives takes part in a match and the other groups are empty, so
    // joining them gives the value. An empty action leads back to the page itself and passes the
    // test below.
    const QString target = QString(m.captured(1) + m.captured(2) + m.captured(3)).trimmed();
    // "//host/..." and "scheme:..." lead elsewhere; a relative or rooted path does not.
    static const QRegularExpression elsewhere(QStringLiteral(R"(^(//|\\\\|[a-zA-Z][a-zA-Z0-9+.-]*:))"));
    return !elsewhere.match(target).hasMatch();
}
} // namespace

QString InsertCsrfField(const QString& html, const QString& token)
{
    static const QRegularExpression formTag(QStringLiteral(R"(<form\b[^>]*>)"), QRegularExpression::CaseInsensitiveOption);
    // The token goes in unescaped, so it must hold no quotes or markup; what CsrfToken returns has
    // none.
    const QString field = QStringLiteral("<input type=\"hidden\" name=\"%1\" value=\"%2\">").arg(CsrfFieldName, token);
    QString out;
    qsizetype last = 0;
    QRegularExpressionMatchIterator it = formTag.globalMatch(html);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(html).mid(last, m.capturedEnd() - last);
        if (PostsToThisSite(m.captured()))
            out += field;
        last = m.capturedEnd();
    }
    // A match ends beyond 0, so 0 means that no form tag was found.
    if (last == 0)
        return html;
    out += QStringView(html).mid(last);
    return out;
}
