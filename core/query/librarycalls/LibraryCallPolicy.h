#pragma once
#include <QString>
#include <QStringList>

// Who may call which outside library. Calls are off unless the settings turn them
// on, and a run without anyone watching (a scheduled task) and a run for a web
// request each need a setting of their own. A document names a library by its bare file name only; it is looked for in
// the one extension folder of the settings, never elsewhere, and "x.dll" (the name
// documents were written with) stands for "libx.so" there.
//
// Settings: [Gen] LibraryCalls (0 or 1), [Gen] LibraryFolder (absolute, or relative
// to the program folder; default "Lib"), [Gen] LibraryAllow ("lib|function" entries
// separated by ";", "lib|*" for every function of a library; empty: every function
// of the folder's libraries), [TSK] LibraryCalls (0 or 1), [Web] LibraryCalls (0 or 1).
// Who runs a document that calls a library.
enum class TLibraryCallRun { Watched, Scheduled, Web };

struct TLibraryCallPolicy {
    bool Enabled = false;
    bool InTasks = false;
    bool OnWeb = false;
    QString Folder;        // absolute
    QStringList Allowed;   // "libx.so|function" or "libx.so|*"; empty allows all

    static TLibraryCallPolicy FromSettings();

    // The full path of the library file for a call, after every check; raises the
    // message of the first check that fails.
    QString CheckedLibraryFile(const QString& library, const QString& function, TLibraryCallRun run) const;
};

// "x.dll" -> "libx.so", "x" -> "libx.so", "libx.so" and "x.so" stay; other names
// get "lib" and ".so" around them.
QString SharedObjectName(const QString& library);
// A bare file name: not empty, no "/" or "\", not "." or "..", not absolute.
bool IsBareLibraryName(const QString& library);
