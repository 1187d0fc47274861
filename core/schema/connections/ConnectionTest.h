#pragma once
#include <QString>

// Tries a connection the way the database layer will open it, then closes it again.
// A failure raises Exception with the driver's message. Nothing of the login is
// written anywhere.

// The named connection of the dbExpress connection file, its stored "User_Name" and
// "Password" replaced by the given login; the files stay unchanged.
void TestDbExpressConnection(const QString& connectionName, const QString& user, const QString& password);

// An ODBC connection string, as the ADO route opens it.
void TestAdoConnection(const QString& connectionString);
