#pragma once
// ReadIniValue, which reads the dbExpress files, comes with the engine's routes.
#include "platform/data/Routes.h"
#include <QString>

class TCustomConnection;
class TDatabase;

// The connected database object of an alias, made on the first request and logged
// in as DecideLogin rules: without a login on a local folder or a SQLite file, else
// silently with the saved login of its mapping, else through the login prompt until
// a login succeeds or the user cancels (nullptr then). It opens the ADO or dbExpress
// route the mapping names and makes sure the system tables exist, giving those an
// older program made in a SQLite database their primary keys
// (GiveSystemTableItsKey). Later requests return the same object; when the system
// tables could not be made, a later request tries again and reports again.
TDatabase* ConnectDatabase(const QString& alias);

// The second route of a database: its ADO (ODBC connection string) or dbExpress
// connection, or nullptr.
TCustomConnection* AdoConnectionOf(TDatabase* database);
TCustomConnection* SqlConnectionOf(TDatabase* database);


// The folder of the engine's outside programs (the data pump), with a trailing "/":
// [DB] EnginePath of "Config.ini".
QString GetBdeDllPath();

// Whether the alias's driver name does not contain ORACLE (in any case).
bool IsNonOracleAlias(const QString& alias);

// Whether the database of the alias has a primary-key constraint of that name.
bool HasOraclePrimaryKey(const QString& alias, const QString& constraintName);
