#pragma once
#include <QDateTime>
#include <QHash>
#include <QString>
#include <map>
#include <memory>

class TPageScriptEngine;
class TPageTemplate;
class TWebApplication;
class TWebPageModule;
struct TWebPageInfo;

// The module set of one worker thread: its page modules, its script engine and its
// parsed templates. Made on the thread by its first request and destroyed when the
// thread ends, before the thread's database session.
class TWebModuleSet {
public:
    ~TWebModuleSet();
    // The set of the calling thread; the first call on a thread runs the extension's
    // start hook and makes the pages created with the set. A failure leaves no set,
    // so the next request tries again.
    static TWebModuleSet& Current(TWebApplication& application);

    TWebPageModule& Module(const TWebPageInfo& page);
    // Frees the module of a page that is not kept.
    void Release(const TWebPageInfo& page);

    TPageScriptEngine& ScriptEngine();
    // The parsed template of a file, read again when the file changed; `key` names
    // this version of it. Raises Exception when the file cannot be read.
    std::shared_ptr<const TPageTemplate> Template(const QString& path, QString* key);

private:
    explicit TWebModuleSet(TWebApplication& application);

    struct TCachedTemplate {
        QDateTime Modified;
        qint64 Size = 0;
        std::shared_ptr<const TPageTemplate> Template;
    };
    std::map<QString, std::unique_ptr<TWebPageModule>> FModules;  // by page name
    std::unique_ptr<TPageScriptEngine> FScriptEngine;
    QHash<QString, TCachedTemplate> FTemplates;
};
