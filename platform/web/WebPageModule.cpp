/*
 * A page without a template file answers with PageBody as its whole HTML; otherwise ProducePage
 * gets PageBody as a callback, so it is built only if called.
 */
#include "platform/web/WebPageModule.h"
#include "platform/web/PageProducer.h"
#include "platform/web/WebContext.h"
#include "platform/web/WebPageInfo.h"
#include "platform/web/WebResponse.h"

void TWebPageModule::HandleRequest(TWebContext& context)
{
    if (context.Page.TemplateFile.isEmpty()) {
        context.Response.SetHtml(PageBody(context));
        return;
    }
    context.Response.SetHtml(ProducePage(context, context.Page.TemplateFile, [&] { return PageBody(context); }));
}

QString TWebPageModule::PageBody(TWebContext&)
{
    return QString();
}
