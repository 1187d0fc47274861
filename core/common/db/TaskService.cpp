/*
 * Forwards status and progress calls to the one installed service and drops them while there is
 * none, so callers need no check.
 */
#include "core/common/db/TaskService.h"

namespace {
TTaskService* installedService = nullptr;
}

void SetTaskService(TTaskService* service)
{
    installedService = service;
}

void SetStatusText(const QString& text, bool repaint)
{
    if (installedService)
        installedService->SetStatusText(text, repaint);
}

void BeginTask(int maximum, const QString& text)
{
    if (installedService)
        installedService->BeginTask(maximum, text);
}

// An exception the service throws to cancel passes through to the caller.
void StepTask(int position, const QString& text)
{
    if (installedService)
        installedService->StepTask(position, text);
}

void EndTask(const QString& text)
{
    if (installedService)
        installedService->EndTask(text);
}
