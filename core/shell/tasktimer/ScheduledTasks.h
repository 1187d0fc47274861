#pragma once
#include <QDateTime>
#include <QStringList>
#include <functional>

// The current time of the task scan; tests move it.
using TTaskClock = std::function<QDateTime()>;
QDateTime SystemTaskClock();

// Fills tasks (entries of TScheduledTaskEntry) with the ".TSK" documents in the
// repository of the database. False, with tasks as they were, when the name is empty
// or the database cannot be opened (a cancelled login included). A document that
// cannot be read is left out and its reason added to problems; the others load.
bool LoadScheduledTasks(const QString& databaseName, QStringList& tasks, QStringList& problems);

// One scan of the list on the task database. A due task is claimed on its row in
// one conditional update of its last-run stamp (the row changes only while the
// stamp is still the one read), so of several machines exactly one runs it; the
// others take over the new stamp. A task whose row is gone leaves the list. A run
// that fails puts the old stamp back (the task stays due everywhere) and the error
// ends the scan.
void RunDueTasks(QStringList& tasks, const QString& databaseName, const TTaskClock& clock = SystemTaskClock);
