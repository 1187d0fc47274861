#pragma once
#include <QString>

// The parts the ODBC connection-string editor shows: a data source (DSN) or a driver,
// the server, port and database, the login, and whatever other attributes the string
// holds, kept as "key=value" text joined by ";".
struct TOdbcConnectionParts {
    QString Dsn;
    QString Driver;
    QString Server;
    QString Port;
    QString Database;
    QString User;
    QString Password;
    QString Extra;

    bool operator==(const TOdbcConnectionParts&) const = default;
};

// Reads the known attributes (also under the names drivers use besides the usual
// ones: SERVERNAME, USER ID, USERNAME, PASSWORD). The first attribute of each part
// fills it; every other attribute, a repeated one too, goes to Extra as written. A
// bare name without "=" is a data source, as the ADO route reads it.
TOdbcConnectionParts SplitOdbcConnectionString(const QString& text);

// `text` with what differs between `before` (its parts as read) and `after` written
// into it: a changed part takes its attribute's place under the key as written there,
// a part newly given is added (a data source or driver in front, the others at the
// end), an emptied part is removed, and a changed Extra replaces the other
// attributes. What the parts leave alone stays exactly as written, so a string read
// and given back unchanged is the same string, and no attribute is ever dropped
// because another one is given (a server beside a data source stays: with many
// drivers it overrides the data source's own server).
QString UpdateOdbcConnectionString(const QString& text, const TOdbcConnectionParts& before,
                                   const TOdbcConnectionParts& after);
