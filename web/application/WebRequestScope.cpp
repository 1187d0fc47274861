/*
 * Keeps a stack of scopes per thread, linked through FOuter, whose top tells the free functions
 * which request is served. Scopes must end in reverse order of their creation, on the thread that
 * made them, because the destructor simply puts the outer one back.
 */
#include "web/application/WebRequestScope.h"
#include "platform/web/WebContext.h"
#include "platform/web/WebRequest.h"
#include "platform/web/WebSession.h"

namespace {
thread_local TWebRequestScope* currentScope = nullptr;
}

TWebRequestScope::TWebRequestScope(TWebContext& context) : FOuter(currentScope), FContext(context)
{
    // Contexts are compared by address; a scope for a different one starts unmarked.
    if (FOuter && &FOuter->FContext == &context)
        FFolderTreeChecked = FOuter->FFolderTreeChecked;
    currentScope = this;
}

TWebRequestScope::~TWebRequestScope()
{
    // Hands the mark back, so the outer page need not repeat a nested page's check.
    if (FOuter && &FOuter->FContext == &FContext)
        FOuter->FFolderTreeChecked = FOuter->FFolderTreeChecked || FFolderTreeChecked;
    currentScope = FOuter;
}

TWebContext* CurrentWebContext()
{
    return currentScope ? &currentScope->FContext : nullptr;
}

QString CurrentSessionValue(const QString& name)
{
    const TWebContext* context = CurrentWebContext();
    return context ? context->Session.Value(name) : QString();
}

QString CurrentRemoteAddress()
{
    const TWebContext* context = CurrentWebContext();
    return context ? context->Request.Origin.Address : QString();
}

bool FolderTreeCheckedThisRequest()
{
    return currentScope && currentScope->FFolderTreeChecked;
}

void SetFolderTreeCheckedThisRequest()
{
    if (currentScope)
        currentScope->FFolderTreeChecked = true;
}
