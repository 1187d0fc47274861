// Compiled into the program itself: documents of the kinds built so far open in
// their runners and designers.
#include "desktop/repository/sourcedialog/DocumentKindOpeners.h"

#include <QCoreApplication>

Q_COREAPP_STARTUP_FUNCTION(InstallDocumentKindOpeners)
