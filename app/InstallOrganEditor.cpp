// Compiled into the program itself: the repository explorer takes the place of the
// shell's stand-in for its class name before the main window is made.
#include "desktop/repository/explorer/OrganEditor.h"

#include <QCoreApplication>

Q_COREAPP_STARTUP_FUNCTION(InstallOrganEditor)
