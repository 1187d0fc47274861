// Compiled into the program itself: the time selector joins the defined forms as
// the 时间 control kind.
#include "desktop/forms/timeframe/TimeSelectorKind.h"

#include <QCoreApplication>

Q_COREAPP_STARTUP_FUNCTION(InstallTimeSelector)
