// Compiled into the program itself: the list choice dialog takes its place behind the
// property editor's and the sort command's choices.
#include "desktop/forms/dualbox/DualSelector.h"

#include <QCoreApplication>

Q_COREAPP_STARTUP_FUNCTION(InstallListChoiceDialog)
