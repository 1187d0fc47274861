// Compiled into the program itself: the chart designer takes the place of the
// shell's stand-in for its class name before the main window is made, and chart
// documents open in it.
#include "desktop/charts/InstallChartDesigner.h"

#include <QCoreApplication>

Q_COREAPP_STARTUP_FUNCTION(InstallChartDesigner)
