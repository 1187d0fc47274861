/*
 * Takes one request from the host's control block to its answer. HandleRequest parses it, begins
 * the session, lets Dispatch choose and run the page module, commits the session, and only then
 * completes the HTML and the cookie, since committing may still change the session's identifier.
 * Failures on the way become an error page, and Send hands the result to the host either as a
 * block of bytes or as a stream the host reads later. The page list, settings and session service
 * are shared by the worker threads, while modules come from the calling thread's own
 * TWebModuleSet.
 */
#include "platform/web/WebApplication.h"
#include "platform/web/ExtensionInterface.h"
#include "platform/web/PageTemplate.h"
#include "platform/web/SessionId.h"
#include "platform/web/WebContext.h"
#include "platform/web/WebHttpError.h"
#include "platform/web/WebLog.h"
#include "platform/web/WebMessages.h"
#include "platform/web/WebModuleSet.h"
#include "platform/web/WebPageModule.h"
#include "platform/web/WebRequest.h"
#include "platform/web/WebResponse.h"
#include "platform/web/WebSession.h"

#include <QIODevice>
#include <algorithm>

namespace {

TWebResponse ErrorResponse(int status, const QString& message)
{
    TWebResponse response;
    response.StatusCode = status;
    // The message is escaped because it can contain text from the request, such as the page name
    // of a 404.
    response.SetHtml(QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>%1</title></head>"
                                    "<body><p>%2</p></body></html>\n")
                         .arg(status)
                         .arg(EscapeHtml(message)));
    return response;
}

// Without an expiry the cookie lasts for the browser session; the time-out itself is kept in the
// store. HttpOnly keeps scripts from reading the identifier.
QString SessionCookie(const QString& id, bool secure)
{
    // Path "/": page names are compared without regard to case, but a cookie's path
    // is not, so "/QMWEB/..." would otherwise lose the session.
    return TWebApplication::SessionCookieName + u'=' + id + QStringLiteral("; Path=/; HttpOnly; SameSite=Lax")
         + (secure ? QStringLiteral("; Secure") : QString());
}

// A response's content stream as the host reads it, on a thread of the host's.
int64_t ReadHandedStream(void* context, char* buffer, uint64_t size)
{
    // Reads at most 1 GiB a call (1 << 30 bytes), so the unsigned size always fits qint64; a
    // larger request simply gets fewer bytes. A failed read gives -1.
    return static_cast<QIODevice*>(context)->read(buffer, qint64(std::min<uint64_t>(size, 1u << 30)));
}

void ReleaseHandedStream(void* context)
{
    delete static_cast<QIODevice*>(context);
}

// Each header line ends in CRLF, as HTTP requires. An empty cookie text means that no Set-Cookie
// header is sent.
uint32_t Send(TExtensionControlBlock& block, TWebResponse& response, const QString& cookie)
{
    QByteArray headers = "Content-Type: " + response.ContentType().toUtf8() + "\r\n";
    for (const auto& header : response.CustomHeaders())
        headers += header.first.toUtf8() + ": " + header.second.toUtf8() + "\r\n";
    if (!cookie.isEmpty())
        headers += "Set-Cookie: " + cookie.toUtf8() + "\r\n";
    if (response.HasContentStream()) {
        // Asked before TakeContentStream, which moves the device out of the response.
        const qint64 size = response.ContentStreamSize();
        std::unique_ptr<QIODevice> device = response.TakeContentStream();
        // From here on it is read and freed on the host's threads, outside any event loop.
        device->moveToThread(nullptr);
        // release() gives up ownership: from here the device is freed through ReleaseHandedStream,
        // and this function must not touch it again.
        const TExtensionContentStream stream{device.release(), &ReadHandedStream, &ReleaseHandedStream};
        const bool sent = block.SendResponseStream(block.ConnectionId, uint32_t(response.StatusCode),
                                                   headers.constData(), uint64_t(size), &stream);
        return sent ? QM_STATUS_SUCCESS : QM_STATUS_ERROR;
    }
    const QByteArray content = response.Content();
    const bool sent = block.SendResponse(block.ConnectionId, uint32_t(response.StatusCode), headers.constData(),
                                         content.constData(), uint64_t(content.size()));
    return sent ? QM_STATUS_SUCCESS : QM_STATUS_ERROR;
}

} // namespace

// FProxies is built from FSetup, which works because FSetup is declared before it in the class;
// keep that order.
TWebApplication::TWebApplication(TWebApplicationSetup setup, QString extensionFolder)
    : FSetup(std::move(setup)), FExtensionFolder(std::move(extensionFolder)), FProxies(FSetup.Settings.TrustedProxies)
{
    FSetup.Settings = FSetup.Settings.Normalized();
    if (!FSetup.SessionStore)
        throw Exception(QStringLiteral("Web扩展没有指定保存会话的数据库."));
    FSessions = std::make_unique<TSessionsService>(FSetup.SessionStore, FSetup.Settings, FSetup.OnEndSession);
}

TWebApplication::~TWebApplication() = default;

// The pointer leads into FSetup.Pages, so it stays valid only as long as that list is not changed.
// Null when no page has the name; of two pages with names differing only in case, the first wins.
const TWebPageInfo* TWebApplication::FindPage(const QString& name) const
{
    for (const TWebPageInfo& page : FSetup.Pages)
        if (page.Name.compare(name, Qt::CaseInsensitive) == 0)
            return &page;
    return nullptr;
}

QList<const TWebPageInfo*> TWebApplication::PublishedPages() const
{
    QList<const TWebPageInfo*> out;
    for (const TWebPageInfo& page : FSetup.Pages)
        if (page.Published())
            out.append(&page);
    return out;
}

QString TWebApplication::PageHref(const QString& name)
{
    return QStringLiteral("/qmweb/") + name;
}

void TWebApplication::Dispatch(TWebRequest& request, TWebResponse& response, TWebSession& session)
{
    const QString asked = request.PageName().isEmpty() ? FSetup.DefaultPage : request.PageName();
    const TWebPageInfo* page = FindPage(asked);
    if (!page)
        throw EWebHttpError(404, WebMessages::PageNotFound.arg(asked));
    // GET and HEAD pass without a token, so a page must not change data in answer to them.
    if (request.Method != u"GET" && request.Method != u"HEAD") {
        // Checked before any page runs, and taken out of the fields so no page can
        // echo it.
        const QString token = request.ContentFields.Value(CsrfFieldName);
        request.ContentFields.Remove(CsrfFieldName);
        // The token is checked against the session's current identifier, so one issued under an
        // earlier identifier no longer fits.
        if (!IsValidCsrfToken(FSessions->SharedKey(), session.Id(), token))
            throw EWebHttpError(403, WebMessages::Forbidden);
    }
    QString wanted;
    if (page->LoginRequired() && !session.LoggedIn()) {
        // Remembered by its registered name before page is replaced, so that the login page can
        // lead the visitor there afterwards.
        wanted = page->Name;
        page = FindPage(FSetup.LoginPage);
        if (!page)
            throw EWebHttpError(404, WebMessages::PageNotFound.arg(FSetup.LoginPage));
        // The login page is shown, not posted to: what was posted was meant for the
        // other page, which will not see it.
        request.Method = QStringLiteral("GET");
        request.ContentFields = TWebFields();
        request.Files.clear();
        request.Content.clear();
    }
    TWebModuleSet& set = TWebModuleSet::Current(*this);
    TWebContext context(*this, *page, request, response, session, wanted);
    set.Module(*page).HandleRequest(context);
    // Such a page gets a new module on its next request, so nothing the module held carries over.
    if (page->Caching == TWebPageCaching::Destroyed)
        set.Release(*page);
}

uint32_t TWebApplication::HandleRequest(TExtensionControlBlock& block)
{
    TWebResponse response;
    QString cookie;
    try {
        // Makes this thread's modules before anything else, inside the try, so that a failing
        // start of the worker thread is answered as an error too.
        TWebModuleSet::Current(*this);
        TWebRequest request = TWebRequest::FromControlBlock(block, FSetup.Settings, FProxies);
        TWebSession session = FSessions->Begin(request.Cookie(SessionCookieName));
        Dispatch(request, response, session);
        // Comes before the token and the cookie: Commit may take a new identifier when it inserts
        // the row, and both must carry the final one. If it throws, the page's finished answer is
        // replaced by an error page.
        FSessions->Commit(session);
        if (response.IsHtml())
            response.SetHtml(InsertCsrfField(response.Html(), CsrfToken(FSessions->SharedKey(), session.Id())));
        if (session.IdChanged())
            cookie = SessionCookie(session.Id(), request.Origin.Secure);
    } catch (const EWebHttpError& e) {
        // On this path and the two below the cookie is still empty, so an error answer never hands
        // out a new identifier.
        response = ErrorResponse(e.Status, e.Message());
    } catch (const Exception& e) {
        WebLog(QStringLiteral("页面 [%1] 出错: %2").arg(QString::fromUtf8(block.PathInfo), e.Message()));
        response = ErrorResponse(500, WebMessages::ServerError.arg(e.Message()));
    } catch (const std::exception& e) {
        // Not one of ours: its text is for the log, not for the visitor.
        WebLog(QStringLiteral("页面 [%1] 出错: %2").arg(QString::fromUtf8(block.PathInfo), QString::fromUtf8(e.what())));
        response = ErrorResponse(500, WebMessages::ServerError.arg(QStringLiteral("内部错误")));
    }
    // Sent before the sweep, so the visitor does not wait for the ending of other sessions.
    const uint32_t status = Send(block, response, cookie);
    // Sessions that timed out end once a minute per host, on whichever request comes.
    FSessions->SweepWhenDue();
    return status;
}
