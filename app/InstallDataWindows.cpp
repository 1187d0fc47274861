// Compiled into the program itself: the data windows and the main window's data
// commands hook in before the main window is made.
#include "desktop/dataviews/datacommands/DataWindows.h"

#include <QCoreApplication>

Q_COREAPP_STARTUP_FUNCTION(InstallDataWindows)
