// Compiled into the program itself: the connection editors stand behind the
// property editor's connection buttons before the main window is made.
#include "desktop/schema/connections/ConnectionEditors.h"

#include <QCoreApplication>

Q_COREAPP_STARTUP_FUNCTION(InstallConnectionEditors)
