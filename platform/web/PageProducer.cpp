/*
 * Turns a template file and a page's body function into the finished HTML. ProducePage gets the
 * parsed template from the module set and either joins its chunks directly or, when it holds
 * script, hands it to the script engine together with a model of the request. Both ways fill the
 * tags through the same wrapper, so one body result serves them all.
 */
#include "platform/web/PageProducer.h"
#include "platform/web/PageScriptEngine.h"
#include "platform/web/PageTemplate.h"
#include "platform/web/WebApplication.h"
#include "platform/web/WebContext.h"
#include "platform/web/WebModuleSet.h"
#include "platform/web/WebSession.h"

#include <optional>

namespace {
TScriptModel ScriptModelOf(TWebContext& context)
{
    TScriptModel model;
    model.ApplicationTitle = context.Application.Title();
    model.PageName = context.Page.Name;
    model.PageTitle = context.Page.Caption;
    for (const TWebPageInfo* page : context.Application.PublishedPages())
        model.Pages.append({page->Name, page->Caption, TWebApplication::PageHref(page->Name)});
    model.LoggedIn = context.Session.LoggedIn();
    model.DisplayName = context.Session.Value(UserIDValue);
    return model;
}
} // namespace

QString ProducePage(TWebContext& context, const QString& templateFile, const std::function<QString()>& body)
{
    std::optional<QString> made;
    const std::function<QString()> once = [&]() -> QString {
        // The optional marks whether body has run, so a body that gives empty text is not asked
        // again.
        if (!made)
            made = body();
        return *made;
    };
    TWebModuleSet& set = TWebModuleSet::Current(context.Application);
    QString key;
    const auto page = set.Template(context.Application.ExtensionFolder() + u'/' + templateFile, &key);
    // Without script there are only Html chunks, and neither engine nor request model is needed.
    if (!page->HasScript()) {
        QString out;
        for (const TTemplateChunk& chunk : page->Chunks())
            AppendWithTags(out, chunk.Text, once);
        return out;
    }
    return set.ScriptEngine().Run(key, templateFile, *page, ScriptModelOf(context), once,
                                  context.Application.Settings().ScriptTimeLimitMs);
}
