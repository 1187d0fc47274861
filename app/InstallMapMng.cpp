// Compiled into the program itself: the mapping manager takes the place of the
// shell's stand-in for its class name before the main window is made.
#include "desktop/schema/mapmanager/MapMng.h"
#include "desktop/shell/FormRegistry.h"

#include <QCoreApplication>

namespace {

void InstallMapMng()
{
    RegisterFormClass(QStringLiteral("TFmMapMng"), []() -> QWidget* { return new TFmMapMng(); });
}

}

Q_COREAPP_STARTUP_FUNCTION(InstallMapMng)
