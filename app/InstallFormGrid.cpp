// Compiled into the program itself: the data grid frame joins the defined forms as
// their grid control kind.
#include "desktop/dataviews/formgrid/FormGrid.h"

#include <QCoreApplication>

Q_COREAPP_STARTUP_FUNCTION(InstallFormGrid)
