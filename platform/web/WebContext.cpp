/*
 * Settles which page follows a login and redirects to it. Names from the request are looked up
 * among the registered pages, so only a registered name comes back from there.
 */
#include "platform/web/WebContext.h"
#include "platform/web/WebApplication.h"
#include "platform/web/WebRequest.h"
#include "platform/web/WebResponse.h"

QString TWebContext::WantedPage() const
{
    if (!FWantedPage.isEmpty())
        return FWantedPage;
    QString asked = Request.ContentFields.Value(WantedPageField);
    if (asked.isEmpty())
        asked = Request.QueryFields.Value(WantedPageField);
    const TWebPageInfo* page = Application.FindPage(asked);
    // The login page is not accepted as a wanted page, or a successful login would lead back to
    // the form.
    if (!page || page->Name.compare(Application.Setup().LoginPage, Qt::CaseInsensitive) == 0)
        return QString();
    return page->Name;
}

void TWebContext::RedirectToPage(const QString& name)
{
    const TWebPageInfo* page = Application.FindPage(name);
    if (!page)
        page = Application.FindPage(Application.Setup().DefaultPage);
    Response.SendRedirect(TWebApplication::PageHref(page ? page->Name : Application.Setup().DefaultPage));
}
