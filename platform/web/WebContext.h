#pragma once
#include <QString>

class TWebApplication;
class TWebRequest;
class TWebResponse;
class TWebSession;
struct TWebPageInfo;

// What a page module works with while it answers one request.
class TWebContext {
public:
    TWebContext(TWebApplication& application, const TWebPageInfo& page, TWebRequest& request, TWebResponse& response,
                TWebSession& session, QString wantedPage)
        : Application(application), Page(page), Request(request), Response(response), Session(session),
          FWantedPage(std::move(wantedPage))
    {
    }

    TWebApplication& Application;
    const TWebPageInfo& Page;  // the page that answers (the login page for a page that needs a login)
    TWebRequest& Request;
    TWebResponse& Response;
    TWebSession& Session;

    // The page the visitor wanted, by its registered name, never a URL: the page that
    // sent the visitor to the login page, else the field WantedPageField of the
    // request when it names a registered page; empty otherwise.
    QString WantedPage() const;
    // Redirects to a registered page (the default page for an unknown name).
    void RedirectToPage(const QString& name);

private:
    QString FWantedPage;
};

// The field in which a login form sends the wanted page back.
inline const QString WantedPageField = QStringLiteral("page");
