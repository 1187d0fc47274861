/*
 * Keeps the one installed task service and puts a do-nothing one in its place when none is set, so
 * callers of TaskService need no null check.
 */
#include "common/ui/TaskService.h"

namespace {

class TNoTaskService : public TTaskService {
public:
    void BeginTask(int, const QString&) override {}
    void StepTask(int, const QString&) override {}
    void EndTask(const QString&) override {}
    void SuspendTask() override {}
    void ResumeTask() override {}
    void SetStatusText(const QString&, bool) override {}
};

TNoTaskService noService;
TTaskService* installed = nullptr;

} // namespace

void SetTaskService(TTaskService* service)
{
    // The pointer is not owned; nullptr brings back the do-nothing service.
    installed = service;
}

TTaskService* TaskService()
{
    return installed ? installed : &noService;
}

TTaskScope::TTaskScope(const QString& text, int maximum)
{
    TaskService()->BeginTask(maximum, text);
}

TTaskScope::~TTaskScope()
{
    TaskService()->EndTask(QString());
}
