// Compiled into the program itself: the field selector becomes the dialog service's
// table and column chooser.
#include "desktop/dataviews/fieldselector/FieldSelector.h"

#include <QCoreApplication>

Q_COREAPP_STARTUP_FUNCTION(InstallFieldSelector)
