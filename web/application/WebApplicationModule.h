#pragma once
#include <QString>
#include <QStringList>

// The application module's creation, run on each worker thread before its first
// request (the framework's module set of the thread): under the start-up lock, one
// thread at a time, it reads the web configuration table of the extension's folder,
// makes the desktop program's folder the process's, opens the thread's connection,
// reads the settings and, until it has once succeeded whole, does the work done once
// per process: the system tables, and the script library and the default query page
// read from the extension's folder (WebExtensionFolder). A creation that fails raises its message and
// leaves nothing half made, so the thread's next request tries again.
void WebAppPageModuleCreate();

// What the first creation read from the extension's folder and keeps unchanged:
// "utils.js", which form pages carry, and "QryDefault.def", the query page without
// a file. Empty before the first creation succeeded.
QString WebScriptLibraryText();
QString DefaultQueryPageText();

// The folder of the extension's library and files, set once when the extension is
// loaded, before any request.
QString WebExtensionFolder();
void SetWebExtensionFolder(const QString& folder);

// Whether the work done once per process has succeeded (it is not tried again).
bool WebFirstCreationDone();
