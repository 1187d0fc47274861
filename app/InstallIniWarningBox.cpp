// Compiled into the program itself: a settings file that will not be written is
// reported in a warning box.
#include "desktop/common/ui/IniWarningBox.h"

#include <QCoreApplication>

Q_COREAPP_STARTUP_FUNCTION(InstallIniWarningBox)
