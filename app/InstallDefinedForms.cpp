// Compiled into the program itself: the defined forms become the dialog service's
// runner of form documents.
#include "desktop/forms/definedform/DefinedFormRunner.h"

#include <QCoreApplication>

Q_COREAPP_STARTUP_FUNCTION(InstallDefinedFormRunner)
