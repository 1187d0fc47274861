/*
 * Holds the answer's body in one of three forms: HTML text, bytes or a stream. Each setter clears
 * the other two, so the last call decides which form remains, while custom headers stay as they
 * were.
 */
#include "platform/web/WebResponse.h"
#include "platform/base/Exception.h"

#include <QIODevice>

namespace {
void CheckHeaderText(const QString& text)
{
    // Tab and line breaks count as control characters too; the message shows the offending one as
    // a space.
    for (QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            throw Exception(QStringLiteral("应答头 [%1] 含有控制字符.").arg(QString(text).replace(c, u' ')));
}
} // namespace

TWebResponse::TWebResponse() = default;
TWebResponse::~TWebResponse() = default;
TWebResponse::TWebResponse(TWebResponse&&) noexcept = default;
TWebResponse& TWebResponse::operator=(TWebResponse&&) noexcept = default;

void TWebResponse::SetHtml(const QString& html)
{
    FIsHtml = true;
    FHtml = html;
    FContent.clear();
    FStream.reset();
    FContentType = QStringLiteral("text/html; charset=utf-8");
}

void TWebResponse::SetContent(const QByteArray& content, const QString& contentType)
{
    // Checked before any field changes, so a refused type leaves the previous body in place.
    CheckHeaderText(contentType);
    FIsHtml = false;
    FHtml.clear();
    FContent = content;
    FStream.reset();
    FContentType = contentType;
}

void TWebResponse::SetContentStream(std::unique_ptr<QIODevice> stream, qint64 size, const QString& contentType)
{
    CheckHeaderText(contentType);
    FIsHtml = false;
    FHtml.clear();
    FContent.clear();
    FStream = std::move(stream);
    FStreamSize = size;
    FContentType = contentType;
}

std::unique_ptr<QIODevice> TWebResponse::TakeContentStream()
{
    // Ownership passes to the caller; afterwards HasContentStream is false, while
    // ContentStreamSize still gives the size.
    return std::move(FStream);
}

QByteArray TWebResponse::Content() const
{
    return FIsHtml ? FHtml.toUtf8() : FContent;
}

void TWebResponse::SetCustomHeader(const QString& name, const QString& value)
{
    CheckHeaderText(name);
    CheckHeaderText(value);
    // Names match without regard to case, so setting "location" removes an earlier "Location".
    FHeaders.removeIf([&](const QPair<QString, QString>& h) { return h.first.compare(name, Qt::CaseInsensitive) == 0; });
    FHeaders.append({name, value});
}

void TWebResponse::SendRedirect(const QString& location)
{
    // Only within this site: "//host" and "/\\host" would leave it.
    if (!location.startsWith(u'/') || location.startsWith(u"//") || location.startsWith(u"/\\"))
        throw Exception(QStringLiteral("不能转到本站以外的地址 [%1].").arg(location));
    StatusCode = 302;
    SetCustomHeader(QStringLiteral("Location"), location);
    // Drops whatever body was set before the redirect.
    SetHtml(QString());
}
