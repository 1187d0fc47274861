#pragma once
#include "web/application/WebAppPage.h"
#include <QString>

// The page "login": the form every visitor without a login is shown in place of the
// page asked for. Its post runs the login check and, on success, goes on to the page
// that was asked for; a failure is shown in the form's error list. The form posts
// the password with the session's token, never in a URL.
class Tlogin : public TWebAppPage {
protected:
    void Serve(TWebContext& context) override;
    QString PageBody(TWebContext& context) override;

private:
    QString FError;
};

// The page's HTML: the error list (empty for none) above the fields, and the page to
// go on to.
QString LoginPageHtml(const QString& error, const QString& wantedPage);
