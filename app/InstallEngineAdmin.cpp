// Compiled into the program itself: the engine's administrator and the system's
// ODBC administrator answer the main window's tool commands.
#include "desktop/schema/engineadmin/EngineAdmin.h"

#include <QCoreApplication>

Q_COREAPP_STARTUP_FUNCTION(InstallEngineAdmin)
