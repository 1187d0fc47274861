// Compiled into the program itself: the main window's commands, the dialog service,
// the options dialog and the task timer hook in as soon as the application exists,
// before the main window is made.
#include "desktop/shell/commands/MainCommands.h"

#include <QCoreApplication>

Q_COREAPP_STARTUP_FUNCTION(InstallMainCommands)
