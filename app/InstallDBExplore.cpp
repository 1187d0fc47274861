// Compiled into the program itself: the database browser takes the place of the
// shell's stand-in for its class name before the main window is made.
#include "desktop/dataviews/dbexplore/DBExplore.h"

#include <QCoreApplication>

Q_COREAPP_STARTUP_FUNCTION(InstallDBExplore)
