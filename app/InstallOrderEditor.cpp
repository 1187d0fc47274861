// Compiled into the program itself: the sort-order editor becomes the list-order
// dialog of the mapping tables and the table designer.
#include "desktop/dataviews/ordereditor/OrderEditor.h"

#include <QCoreApplication>

Q_COREAPP_STARTUP_FUNCTION(InstallOrderEditor)
