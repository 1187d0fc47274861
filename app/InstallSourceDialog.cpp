// Compiled into the program itself: the dialog service's repository dialog.
#include "desktop/repository/sourcedialog/InstallSourceDialog.h"

#include <QCoreApplication>

Q_COREAPP_STARTUP_FUNCTION(InstallSourceDialog)
