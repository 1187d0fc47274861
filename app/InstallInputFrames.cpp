// Compiled into the program itself: the check list, combo box, radio group and text
// frames join the defined forms as their control kinds.
#include "desktop/forms/frames/InputFrames.h"

#include <QCoreApplication>

Q_COREAPP_STARTUP_FUNCTION(InstallInputFrames)
