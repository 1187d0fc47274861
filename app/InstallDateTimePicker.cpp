// Compiled into the program itself: the date-time picker goes behind the data grid's
// date and time buttons.
#include "desktop/forms/pickers/DateTimeSelector.h"

#include <QCoreApplication>

Q_COREAPP_STARTUP_FUNCTION(InstallDateTimePicker)
