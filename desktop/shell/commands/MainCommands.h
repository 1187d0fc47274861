#pragma once

// Hooks the main window's own commands, the dialog service, the options dialog and
// the scheduled-task timer into the main window; call once before it is made.
void InstallMainCommands();

// The "close all windows and database connections" command's second half: closes
// every database of the session, from the last to the first, except those that a
// window still open uses (one that refused to close keeps its connection).
void CloseUnusedDatabases();
