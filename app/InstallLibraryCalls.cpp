// Compiled into the program itself: query documents' calls of outside libraries,
// off unless the settings allow them.
#include "core/query/librarycalls/QueryLibraryCalls.h"

#include <QCoreApplication>

Q_COREAPP_STARTUP_FUNCTION(InstallLibraryCalls)
