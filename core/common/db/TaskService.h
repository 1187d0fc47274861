#pragma once
#include <QString>

// The status line and the progress of long work. The shell's main window fills it
// in; without one (the web extension, tests) status texts and progress go nowhere.
class TTaskService {
public:
    virtual ~TTaskService() = default;
    virtual void SetStatusText(const QString& text, bool repaint) = 0;
    virtual void BeginTask(int maximum, const QString& text) = 0;
    // position -1 leaves the gauge; may throw Exception when the user cancels.
    virtual void StepTask(int position, const QString& text) = 0;
    virtual void EndTask(const QString& text) = 0;
};

// Installs `service` (not owned; nullptr removes it).
void SetTaskService(TTaskService* service);

void SetStatusText(const QString& text, bool repaint = true);
void BeginTask(int maximum, const QString& text);
void StepTask(int position, const QString& text);
void EndTask(const QString& text);
