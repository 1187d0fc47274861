#pragma once
#include <QStringList>

// The databases a user may pick: the engine's aliases and the databases open in the
// session, less the program's own folders that are open as databases (its SysData,
// for the mappings, and its private temporary folder, for work tables). Unsorted.
QStringList UserDatabaseNames();
