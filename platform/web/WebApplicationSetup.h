#pragma once
#include "platform/web/SessionsService.h"
#include "platform/web/WebPageInfo.h"
#include "platform/web/WebServiceSettings.h"
#include <QList>
#include <QString>
#include <functional>
#include <memory>

class TSessionStore;

// What an extension tells the framework when it starts.
struct TWebApplicationSetup {
    QString Title;                 // the application's title (the version description)
    QList<TWebPageInfo> Pages;
    QString DefaultPage;           // answers "/qmweb" and "/qmweb/"
    QString LoginPage;             // answers a page that needs a login when there is none
    TWebServiceSettings Settings;
    std::shared_ptr<TSessionStore> SessionStore;
    TSessionEndHook OnEndSession;
    // Runs once on each worker thread before its first request: what the extension
    // keeps per thread (its database connection) is made here, on the thread that
    // uses it. The framework's own per-thread parts (modules, script engine) follow.
    std::function<void()> OnWorkerThreadStart;
};

// Each extension defines this: called once when the host loads it, with the folder
// that holds the extension's library and files. Raises Exception with the reason
// when the extension cannot serve; the host then stops with that reason.
TWebApplicationSetup SetUpWebApplication(const QString& extensionFolder);
