// Compiled into the program itself: a table opened from a database tree shows in
// the plain table window.
#include "dataviews/tablewindow/TableWindow.h"

#include <QCoreApplication>

Q_COREAPP_STARTUP_FUNCTION(InstallTableWindow)
