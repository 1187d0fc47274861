// Compiled into the program itself: the database tree frame takes its place in the
// tree-list windows before the main window is made.
#include "desktop/schema/tree/DBTree.h"

#include <QCoreApplication>

Q_COREAPP_STARTUP_FUNCTION(InstallDBTree)
