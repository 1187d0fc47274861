#pragma once
#include "platform/web/ClientOrigin.h"
#include "platform/web/SessionsService.h"
#include "platform/web/WebApplicationSetup.h"
#include <QList>
#include <QString>
#include <memory>

struct TExtensionControlBlock;
class TWebRequest;
class TWebResponse;
class TWebSession;

// The running web application of an extension: its pages, sessions and settings,
// and the dispatcher every request goes through. One per loaded extension.
class TWebApplication {
public:
    TWebApplication(TWebApplicationSetup setup, QString extensionFolder);
    ~TWebApplication();

    // The request of the control block, answered through its SendResponse.
    uint32_t HandleRequest(TExtensionControlBlock& block);

    const QString& Title() const { return FSetup.Title; }
    const QString& ExtensionFolder() const { return FExtensionFolder; }
    const TWebServiceSettings& Settings() const { return FSetup.Settings; }
    const TWebApplicationSetup& Setup() const { return FSetup; }
    TSessionsService& Sessions() { return *FSessions; }

    // The registered page of that name (without regard to case), or null.
    const TWebPageInfo* FindPage(const QString& name) const;
    QList<const TWebPageInfo*> PublishedPages() const;
    // The path of a page on this site.
    static QString PageHref(const QString& name);

    // The cookie that carries the session identifier.
    static inline const QString SessionCookieName = QStringLiteral("QMSESSION");

private:
    void Dispatch(TWebRequest& request, TWebResponse& response, TWebSession& session);

    TWebApplicationSetup FSetup;
    QString FExtensionFolder;
    TTrustedProxies FProxies;
    std::unique_ptr<TSessionsService> FSessions;
};
