// Compiled into the program itself: the system-table manager takes its class name
// before the main window registers the names it has no window for.
#include "desktop/schema/systables/SystemMng.h"
#include "desktop/schema/systables/SystemRecordEditor.h"
#include "desktop/shell/FormRegistry.h"

#include <QCoreApplication>

namespace {

void InstallSystemMng()
{
    RegisterFormClass(QStringLiteral("TFmSystemMng"), []() -> QWidget* { return new TFmSystemMng(); });
    InstallSystemRecordEditor();
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallSystemMng)
