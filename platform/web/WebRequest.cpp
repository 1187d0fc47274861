/*
 * Turns the host's control block into a request the pages can query. Headers are split first,
 * because the client's origin is worked out from two of them. The query fields follow, and the
 * body comes last: its content type decides which size cap applies and whether it becomes fields,
 * files or raw content.
 */
#include "platform/web/WebRequest.h"
#include "platform/web/ExtensionInterface.h"
#include "platform/web/WebHttpError.h"
#include "platform/web/WebMessages.h"
#include "platform/web/WebServiceSettings.h"

QString TWebRequest::PageName() const
{
    // Leading slashes are skipped, so "//qmmain/list" gives "qmmain"; an empty path or one of
    // slashes alone gives an empty name.
    QStringView path(PathInfo);
    while (path.startsWith(u'/'))
        path = path.mid(1);
    const qsizetype slash = path.indexOf(u'/');
    return (slash < 0 ? path : path.left(slash)).toString();
}

QString TWebRequest::Header(const QString& name) const
{
    QStringList values;
    for (const auto& header : FHeaders)
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            values.append(header.second);
    return values.join(QStringLiteral(", "));
}

QString TWebRequest::Cookie(const QString& name) const
{
    for (const auto& header : FHeaders) {
        if (header.first.compare(u"Cookie", Qt::CaseInsensitive) != 0)
            continue;
        for (const QString& pair : header.second.split(u';')) {
            const qsizetype eq = pair.indexOf(u'=');
            // Splits at the first '=', so "a=b=c" yields "b=c" for "a"; a pair with nothing before
            // the '=' is passed over. Case matters here, unlike in header names.
            if (eq > 0 && pair.left(eq).trimmed() == name)
                return pair.mid(eq + 1).trimmed();
        }
    }
    return QString();
}

TWebRequest TWebRequest::FromControlBlock(const TExtensionControlBlock& block, const TWebServiceSettings& settings,
                                          const TTrustedProxies& proxies)
{
    TWebRequest request;
    request.Method = QString::fromUtf8(block.Method).toUpper();
    request.PathInfo = QString::fromUtf8(block.PathInfo);
    for (const QByteArray& line : QByteArray(block.Headers).split('\n')) {
        const QByteArray trimmed = line.endsWith('\r') ? line.chopped(1) : line;
        const qsizetype colon = trimmed.indexOf(':');
        // Lines without a colon, or starting with one, are dropped, among them the empty piece
        // after the last line break.
        if (colon > 0)
            request.FHeaders.append({QString::fromLatin1(trimmed.left(colon).trimmed()),
                                     QString::fromUtf8(trimmed.mid(colon + 1).trimmed())});
    }
    request.Origin = ClientOrigin(QString::fromLatin1(block.RemoteAddress), request.Header(QStringLiteral("X-Forwarded-For")),
                                  request.Header(QStringLiteral("X-Forwarded-Proto")), proxies);
    ParseUrlEncoded(QByteArray(block.QueryString), request.QueryFields);

    request.ContentType = QByteArray(block.ContentType);
    // Nothing is copied: this array points into the host's buffer and is valid only as long as
    // that is.
    const QByteArray body = QByteArray::fromRawData(block.Body, qsizetype(block.BodyLength));
    const QByteArray boundary = MultipartBoundary(request.ContentType);
    const QByteArray mediaType = request.ContentType.split(';').first().trimmed().toLower();
    if (!boundary.isEmpty()) {
        if (qint64(block.BodyLength) > settings.MaxUploadBytes)
            throw EWebHttpError(413, WebMessages::BodyTooLarge);
        ParseMultipartBody(body, boundary, request.ContentFields, request.Files);
        return request;
    }
    if (qint64(block.BodyLength) > settings.MaxPostBytes)
        throw EWebHttpError(413, WebMessages::BodyTooLarge);
    // Reached only when no boundary was found, so the parts cannot be told apart.
    if (mediaType == "multipart/form-data")
        throw EWebHttpError(400, WebMessages::BadRequest);
    // Raw content is built from pointer and size to force a deep copy; assigning body would leave
    // Content pointing into the host's buffer.
    if (mediaType == "application/x-www-form-urlencoded")
        ParseUrlEncoded(body, request.ContentFields);
    else
        request.Content = QByteArray(body.constData(), body.size());
    return request;
}
