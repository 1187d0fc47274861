#pragma once
#include <QStringList>

// Merges the folder source into target, to any depth: a missing target folder is
// made, every file replaces the one of its name (each put in place whole, by one
// rename), and what the target holds beyond the source stays. The side files of
// table files that are open elsewhere (SQLite's "-wal", "-shm", "-journal") and
// unfinished work files are not copied. Gives one line per folder that could not
// be made or file that could not be copied; the copy goes on past them.
QStringList CopyFolder(const QString& source, const QString& target);
