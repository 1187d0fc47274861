#pragma once
#include "core/common/db/TaskService.h"

// Begins a task of the main window's task service and ends it on every path, the
// exception path (a cancellation out of Step) included.
class TTaskScope {
public:
    explicit TTaskScope(const QString& text, int maximum = -1) { BeginTask(maximum, text); }
    ~TTaskScope() { EndTask(FEndText); }
    TTaskScope(const TTaskScope&) = delete;
    TTaskScope& operator=(const TTaskScope&) = delete;
    void Step(int position, const QString& text) { StepTask(position, text); }
    // What the status line says after the task's time when it ends.
    void SetEndText(const QString& text) { FEndText = text; }

private:
    QString FEndText;
};
