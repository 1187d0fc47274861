#pragma once
#include <QString>

// The system's ODBC administrator: the first of the known administrator programs
// found on the search path, or an empty text when none is installed.
QString FindOdbcAdministrator();

// Starts the ODBC administrator; when none is installed, says which package
// provides one and where the data sources are kept meanwhile.
void StartOdbcAdministrator();
