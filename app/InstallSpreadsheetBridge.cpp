// Compiled into the program itself: query documents read parameter workbooks and
// fill workbook templates through the desktop's spreadsheet program.
#include "desktop/query/spreadsheet/DesktopSpreadsheetBridge.h"

#include <QCoreApplication>

Q_COREAPP_STARTUP_FUNCTION(InstallSpreadsheetBridge)
