// Compiled into the program itself: the expression editor behind every expression button.
#include "desktop/repository/expresser/ExpressEditor.h"

#include <QCoreApplication>

Q_COREAPP_STARTUP_FUNCTION(InstallExpressEditor)
