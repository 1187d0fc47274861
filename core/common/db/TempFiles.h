#pragma once
#include <QString>
#include <QStringList>

// The program folder, with a trailing "/".
QString GetAppDir();

// This process's private temporary folder, with a trailing "/": a folder of its own
// in the user's folder below the system's temporary folder, which is owned by the
// user and closed to everyone else (mode 0700). Made on first use, when the folders
// left by processes of the user's that ended without clearing up (a crash, a kill)
// are removed. Throws Exception when the user's folder exists but belongs to
// someone else or cannot be closed, since names in it would then be predictable.
QString GetTempDir();

// Creates the file empty, owner-only, only when nothing of that name is there
// (links are not followed); false when something is. Throws Exception naming the
// file on any other failure.
bool CreateFileExclusively(const QString& path);

// Finds a free file name from `templ` and takes it: the file is created empty,
// exclusively (it never replaces or follows what is there), so the name cannot be
// taken over between choosing and writing. The template's folder, or the private
// temporary folder when it has none; its name up to the first "." as base and the
// rest as extension; tried without, then with a counter 0, 1, ... before the
// extension. An empty template gives "QM" + the time as MMddhhmmsszzz in the
// temporary folder. With registerTemp the list of temporary files is purged first
// and the name entered in it (once). Throws Exception when no file can be created.
QString MakeUniqueFileName(const QString& templ, bool registerTemp);

// Deletes every registered temporary file that can be deleted and drops it from the
// list; the others stay for a later purge.
void PurgeTempFiles();

// The registered temporary files, in order of registration.
QStringList TempFileList();
