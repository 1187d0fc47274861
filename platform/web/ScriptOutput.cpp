#include "platform/web/ScriptOutput.h"
#include "platform/web/PageTemplate.h"
#include <QJSEngine>

void TScriptOutput::Begin(const TPageTemplate* page, const std::function<QString()>* body)
{
    FPage = page;
    FBody = body;
    FOut.clear();
    FFailure = nullptr;
}

QString TScriptOutput::Take()
{
    FPage = nullptr;
    FBody = nullptr;
    return std::exchange(FOut, QString());
}

void TScriptOutput::Write(const QString& text)
{
    FOut += text;
}

void TScriptOutput::WriteHtml(const QString& text)
{
    FOut += EscapeHtml(text);
}

void TScriptOutput::Literal(int index)
{
    if (!FPage || index < 0 || index >= FPage->Chunks().size())
        return;
    try {
        AppendWithTags(FOut, FPage->Chunks()[index].Text, *FBody);
    } catch (...) {
        // No C++ exception may cross the script engine: keep it, stop the script,
        // and raise it again once the engine has returned.
        FFailure = std::current_exception();
        FEngine.throwError(QStringLiteral("page body failed"));
    }
}
