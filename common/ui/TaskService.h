#pragma once
#include <QString>

// The main window's task and status service, as the shared helpers see it: long work
// reports through it and is cancelled by an exception out of StepTask. The main
// window installs itself; without one (tools, tests of the helpers alone) every call
// does nothing.
class TTaskService {
public:
    virtual ~TTaskService() = default;
    virtual void BeginTask(int maximum, const QString& text) = 0;
    virtual void StepTask(int position, const QString& text) = 0;
    virtual void EndTask(const QString& text) = 0;
    virtual void SuspendTask() = 0;
    virtual void ResumeTask() = 0;
    virtual void SetStatusText(const QString& text, bool refresh) = 0;
};

void SetTaskService(TTaskService* service);
TTaskService* TaskService();

// Begins a task and ends it on every path, the exception path included.
class TTaskScope {
public:
    explicit TTaskScope(const QString& text, int maximum = -1);
    ~TTaskScope();
    TTaskScope(const TTaskScope&) = delete;
    TTaskScope& operator=(const TTaskScope&) = delete;
    void Step(int position, const QString& text) { TaskService()->StepTask(position, text); }
};

// Suspends the running task around a modal dialog and resumes it afterwards.
class TTaskPause {
public:
    TTaskPause() { TaskService()->SuspendTask(); }
    ~TTaskPause() { TaskService()->ResumeTask(); }
    TTaskPause(const TTaskPause&) = delete;
    TTaskPause& operator=(const TTaskPause&) = delete;
};
