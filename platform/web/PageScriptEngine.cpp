/*
 * Runs a template's script on one QJSEngine and returns the text it wrote. Run gets the function
 * from Compiled, builds the objects the script sees, points FOutput at this page and body, and
 * calls the function under a time guard. The engine, the output object and the compiled functions
 * outlive a call, so each run sets the output up with Begin and empties it with Take.
 */
#include "platform/web/PageScriptEngine.h"
#include "platform/web/PageTemplate.h"
#include "platform/web/ScriptOutput.h"
#include "platform/web/ScriptWatchdog.h"
#include "platform/web/WebMessages.h"
#include "platform/base/Exception.h"

namespace {
QString ScriptErrorText(const QJSValue& error)
{
    // Without a lineNumber property toInt gives 0, and the message names no line.
    const int line = error.property(QStringLiteral("lineNumber")).toInt();
    return line > 0 ? QStringLiteral("%1 (第 %2 行)").arg(error.toString()).arg(line) : error.toString();
}
} // namespace

TPageScriptEngine::TPageScriptEngine() : FOutput(std::make_unique<TScriptOutput>(FEngine))
{
    // Owned here, not by the script's garbage collector.
    QJSEngine::setObjectOwnership(FOutput.get(), QJSEngine::CppOwnership);
    FResponse = FEngine.newQObject(FOutput.get());
}

TPageScriptEngine::~TPageScriptEngine()
{
    // The script values are let go while the engine and the output object still exist.
    FFunctions.clear();
    FResponse = QJSValue();
}

QJSValue TPageScriptEngine::Compiled(const QString& key, const QString& templateName, const TPageTemplate& page)
{
    const auto found = FFunctions.constFind(key);
    if (found != FFunctions.constEnd())
        return *found;
    QJSValue function = FEngine.evaluate(page.ScriptSource(), templateName);
    // A source that fails is not stored, so the next request evaluates it again and gets the error
    // again.
    if (function.isError() || !function.isCallable())
        throw Exception(WebMessages::ScriptError.arg(templateName, ScriptErrorText(function)));
    FFunctions.insert(key, function);
    return function;
}

QString TPageScriptEngine::Run(const QString& key, const QString& templateName, const TPageTemplate& page,
                               const TScriptModel& model, const std::function<QString()>& body, int timeLimitMs)
{
    QJSValue function = Compiled(key, templateName, page);

    QJSValue application = FEngine.newObject();
    application.setProperty(QStringLiteral("Title"), model.ApplicationTitle);
    QJSValue current = FEngine.newObject();
    current.setProperty(QStringLiteral("Name"), model.PageName);
    current.setProperty(QStringLiteral("Title"), model.PageTitle);
    QJSValue pages = FEngine.newArray(uint(model.Pages.size()));
    for (qsizetype i = 0; i < model.Pages.size(); ++i) {
        QJSValue entry = FEngine.newObject();
        entry.setProperty(QStringLiteral("Name"), model.Pages[i].Name);
        entry.setProperty(QStringLiteral("Title"), model.Pages[i].Title);
        entry.setProperty(QStringLiteral("HREF"), model.Pages[i].Href);
        pages.setProperty(quint32(i), entry);
    }
    QJSValue endUser = FEngine.newObject();
    endUser.setProperty(QStringLiteral("LoggedIn"), model.LoggedIn);
    endUser.setProperty(QStringLiteral("DisplayName"), model.DisplayName);

    FOutput->Begin(&page, &body);
    TScriptTimeGuard guard(FEngine, timeLimitMs);
    // The order must match the parameter list that TPageTemplate::ScriptSource writes.
    const QJSValue result = function.call({application, current, pages, endUser, FResponse});
    // Finish also lifts the interrupt, which would otherwise still hold when the engine is used
    // next.
    const bool stopped = guard.Finish();
    const QString out = FOutput->Take();
    // A failed body and a time-out can both surface as script errors, so these causes are tested
    // before the result. The stored failure is raised even when the script caught the error
    // itself.
    if (FOutput->Failure())
        std::rethrow_exception(FOutput->Failure());
    // Rounds up to whole seconds: 1500 ms gives (1500 + 999) / 1000 = 2.
    if (stopped)
        throw Exception(WebMessages::ScriptTimeOut.arg(model.PageName).arg((timeLimitMs + 999) / 1000));
    if (result.isError())
        throw Exception(WebMessages::ScriptError.arg(templateName, ScriptErrorText(result)));
    return out;
}
