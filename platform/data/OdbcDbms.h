#pragma once
#include <QSqlDatabase>
#include <QSqlDriver>

// The DBMS behind an open Qt connection: its driver's own answer or, for an ODBC
// connection whose DBMS Qt's driver does not know (a SQLite file, for one), the one
// the ODBC driver names (SQL_DBMS_NAME). Unknown when neither tells.
QSqlDriver::DbmsType DbmsOf(const QSqlDatabase& db);
