#pragma once
#include "core/common/db/TaskService.h"

// Begins a task of the main window's task service and ends it on every path, the
// exception path (a cancellation out of Step) included.
class TTaskScope {
public:
    explicit TTaskScope(const QString& text, int maximum = -1) { BeginTask(maximum, text); }
    ~TTaskScope() { EndTask(QString()); }
    TTaskScope(const TTaskScope&) = delete;
    TTaskScope& operator=(const TTaskScope&) = delete;
    void Step(int position, const QString& text) { StepTask(position, text); }
};
