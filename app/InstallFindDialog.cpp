// Compiled into the program itself: the find and replace dialog becomes the dialog
// service's prompt.
#include "desktop/dataviews/find/Finder.h"

#include <QCoreApplication>

Q_COREAPP_STARTUP_FUNCTION(InstallFindDialog)
