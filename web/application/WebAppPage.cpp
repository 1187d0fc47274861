/*
 * Answers a page request inside a request scope, and serves the page only when the session's user
 * check passes.
 */
#include "web/application/WebAppPage.h"
#include "web/application/WebRequestScope.h"
#include "web/application/WebUserCheck.h"

void TWebAppPage::HandleRequest(TWebContext& context)
{
    const TWebRequestScope scope(context);
    if (CheckSessionUser(context))
        Serve(context);
}

void TWebAppPage::Serve(TWebContext& context)
{
    TWebPageModule::HandleRequest(context);
}
