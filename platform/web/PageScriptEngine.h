#pragma once
#include <QHash>
#include <QJSEngine>
#include <QJSValue>
#include <QList>
#include <QString>
#include <functional>
#include <memory>

class TPageTemplate;
class TScriptOutput;

// What page scripts see of the request.
struct TScriptModel {
    struct TPageEntry {
        QString Name;
        QString Title;
        QString Href;
    };
    QString ApplicationTitle;
    QString PageName;
    QString PageTitle;
    QList<TPageEntry> Pages;  // the published pages
    bool LoggedIn = false;
    QString DisplayName;
};

// The script engine of one worker thread: made on it and used only there. A
// template's script is compiled once per thread and then called per request.
class TPageScriptEngine {
public:
    TPageScriptEngine();
    ~TPageScriptEngine();

    // The page the template makes. `key` names the template's version (its file and
    // time); `body` is asked at transparent tags. Raises Exception when the script
    // has an error or runs past timeLimitMs (then it is stopped).
    QString Run(const QString& key, const QString& templateName, const TPageTemplate& page, const TScriptModel& model,
                const std::function<QString()>& body, int timeLimitMs);

private:
    QJSValue Compiled(const QString& key, const QString& templateName, const TPageTemplate& page);

    QJSEngine FEngine;
    std::unique_ptr<TScriptOutput> FOutput;
    QJSValue FResponse;
    QHash<QString, QJSValue> FFunctions;
};
