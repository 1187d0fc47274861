#pragma once
#include "core/common/constants/SharedConstants.h"
#include "core/common/db/TaskService.h"

// A long piece of work on the task service ("处理中..."), with its progress count:
// begun when made, ended when gone, also after an error or a cancel.
class TTaskSteps {
public:
    explicit TTaskSteps(int total) { BeginTask(total, SProcessing); }
    ~TTaskSteps() { EndTask(QString()); }
    TTaskSteps(const TTaskSteps&) = delete;
    TTaskSteps& operator=(const TTaskSteps&) = delete;
    // One step further; Escape may cancel here (the service raises).
    void Step(const QString& text) { StepTask(++FDone, text); }

private:
    int FDone = 0;
};
