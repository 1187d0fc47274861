/*
 * Keeps what one worker thread needs to answer pages: its page modules, its script engine and its
 * parsed templates. Current makes the set on the thread's first call and returns the same one
 * afterwards, so the members need no locks. Modules and the engine are made when first asked for,
 * except pages marked WithModuleSet, which the constructor creates after the thread's start hook
 * has run.
 */
#include "platform/web/WebModuleSet.h"
#include "platform/web/PageScriptEngine.h"
#include "platform/web/PageTemplate.h"
#include "platform/web/WebApplication.h"
#include "platform/web/WebMessages.h"
#include "platform/web/WebPageModule.h"
#include "platform/data/Database.h"
#include "platform/base/Exception.h"

#include <QFile>
#include <QFileInfo>

TWebModuleSet::TWebModuleSet(TWebApplication& application)
{
    if (application.Setup().OnWorkerThreadStart)
        application.Setup().OnWorkerThreadStart();
    for (const TWebPageInfo& page : application.Setup().Pages)
        if (page.Creation == TWebPageCreation::WithModuleSet)
            Module(page);
}

TWebModuleSet::~TWebModuleSet() = default;

TWebModuleSet& TWebModuleSet::Current(TWebApplication& application)
{
    // Asked first, so the thread's database session is made before the set and
    // destroyed after it: modules may hold datasets on its databases.
    Session();
    thread_local std::unique_ptr<TWebModuleSet> set;
    // If the constructor throws, set stays empty and the thread's next request tries again.
    if (!set)
        set.reset(new TWebModuleSet(application));
    return *set;
}

TWebPageModule& TWebModuleSet::Module(const TWebPageInfo& page)
{
    // Lower case, because page names are matched without regard to case; Release must form the key
    // the same way.
    const QString key = page.Name.toLower();
    auto it = FModules.find(key);
    if (it == FModules.end())
        it = FModules.emplace(key, page.Factory ? page.Factory() : std::make_unique<TWebPageModule>()).first;
    return *it->second;
}

void TWebModuleSet::Release(const TWebPageInfo& page)
{
    FModules.erase(page.Name.toLower());
}

TPageScriptEngine& TWebModuleSet::ScriptEngine()
{
    if (!FScriptEngine)
        FScriptEngine = std::make_unique<TPageScriptEngine>();
    return *FScriptEngine;
}

std::shared_ptr<const TPageTemplate> TWebModuleSet::Template(const QString& path, QString* key)
{
    const QFileInfo info(path);
    const QString name = info.fileName();
    if (!info.isFile())
        throw Exception(WebMessages::TemplateMissing.arg(name));
    TCachedTemplate& cached = FTemplates[path];
    // The file is read again when its time or size differs from the cached ones, so an edited
    // template takes effect without a restart. Requests still holding the former template keep it
    // alive through their shared pointer.
    if (!cached.Template || cached.Modified != info.lastModified() || cached.Size != info.size()) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw Exception(WebMessages::TemplateMissing.arg(name));
        cached.Template = std::make_shared<const TPageTemplate>(QString::fromUtf8(file.readAll()));
        cached.Modified = info.lastModified();
        cached.Size = info.size();
    }
    *key = path + u'|' + QString::number(cached.Modified.toMSecsSinceEpoch()) + u'|' + QString::number(cached.Size);
    return cached.Template;
}
