#pragma once
#include <QString>
#include <QStringList>

// What the ODBC connection-string editor offers: the drivers and the data sources
// (DSNs) the unixODBC driver manager knows, as its configuration lists them.
QStringList ListOdbcDrivers();
QStringList ListOdbcDataSources();

// A connection string as it may be shown: the values of PWD and PASSWORD keys are
// replaced by a mask of fixed width (empty ones stay empty), so that no password is
// on screen or in a log.
QString MaskConnectionString(const QString& connectionString);
