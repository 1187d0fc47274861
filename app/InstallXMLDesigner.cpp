// Compiled into the program itself: the XML designer and its commands.
#include "desktop/repository/designer/InstallXMLDesigner.h"

#include <QCoreApplication>

Q_COREAPP_STARTUP_FUNCTION(InstallXMLDesigner)
