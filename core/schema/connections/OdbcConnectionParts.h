#pragma once
#include <QString>

// The parts the ODBC connection-string editor shows: a data source (DSN) or a driver
// with its server, port and database, the login, and whatever other attributes the
// string holds, kept as "key=value" text joined by ";".
struct TOdbcConnectionParts {
    QString Dsn;
    QString Driver;
    QString Server;
    QString Port;
    QString Database;
    QString User;
    QString Password;
    QString Extra;
};

// Reads the known attributes (also under the names drivers use besides the usual
// ones: SERVERNAME, USER ID, USERNAME, PASSWORD); every other attribute goes to Extra
// as written.
TOdbcConnectionParts SplitOdbcConnectionString(const QString& text);

// "DSN=..." or "DRIVER={...}" followed by the non-empty parts and Extra. A DSN wins
// over a driver, as in the driver manager, so the driver and its server are left out
// when a DSN is given.
QString BuildOdbcConnectionString(const TOdbcConnectionParts& parts);
