#pragma once
#include <QStringList>

// The database names the engine knows, to choose the task database from: aliases
// and open databases that are no folder paths, sorted, each once.
QStringList TaskDatabaseNames();
// The item of names equal to [TSK] StartDBName without regard to case, or -1.
int IndexOfTaskDatabase(const QStringList& names);
