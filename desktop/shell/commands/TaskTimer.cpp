/*
 * Connects the main window's timer to the scheduled tasks: InstallTaskTimer sets the loader and
 * the timer connection, LoadTaskList fills the list, and ScheduledTaskTick runs what is due, with
 * tickRunning keeping ticks from nesting.
 */
#include "desktop/shell/commands/TaskTimer.h"
#include "core/shell/tasktimer/ScheduledTasks.h"
#include "desktop/shell/Application.h"
#include "desktop/shell/Main.h"
#include "core/common/settings/OptionSet.h"

#include <QTimer>

namespace {

const QString TSK = QStringLiteral("TSK");
bool tickRunning = false;

bool LoadTaskList(const QString& databaseName, QStringList& tasks)
{
    QStringList problems;
    const bool loaded = LoadScheduledTasks(databaseName, tasks, problems);
    // Problems go to the status bar whatever the result, so a list that loaded with some bad
    // entries still reports them.
    if (!problems.isEmpty() && FmMain)
        FmMain->SetStatusText(problems.join(QLatin1Char(' ')), true);
    return loaded;
}

} // namespace

void ScheduledTaskTick()
{
    // A tick waits while a task of the main window runs (its modal dialogs included).
    if (!FmMain || tickRunning || FmMain->TaskLevel > 0)
        return;
    tickRunning = true;
    try {
        RunDueTasks(FmMain->ScheduledTasks, ReadOptionString(TSK, QStringLiteral("StartDBName"), QString()));
    } catch (...) {
        tickRunning = false;
        if (ReadOptionInteger(TSK, QStringLiteral("StopExcept"), 1) != 0) {
            // The timer stops before the message appears, so no further tick comes while it is on
            // screen.
            FmMain->Timer1->stop();
            ShowException(std::current_exception());
        }
        return;
    }
    tickRunning = false;
}

void InstallTaskTimer()
{
    TFmMain::ScheduledTaskLoader = &LoadTaskList;
    TFmMain::RegisterExtension(QStringLiteral("TaskTimer"), [](TFmMain& main) {
        // The window is the context object, so the connection ends with it.
        QObject::connect(main.Timer1, &QTimer::timeout, &main, &ScheduledTaskTick);
    });
}
