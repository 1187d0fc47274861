#pragma once
#include <QString>

struct TWebDatabaseLogin;

// The database the application serves: the alias of the web configuration table,
// fixed for the process by the first connection made (its sessions, users and log
// live there). Empty until then.
QString WebDatabaseAlias();

// Each worker thread reaches the database through a connection of its own, made
// when the thread's module set is created and closed with the thread, so a slow
// request never holds up another's statements and no lock is held across requests.
// Statements of the thread name the alias (TQuery::SetDatabaseName) and run on it.
// A connection that fails leaves nothing behind and raises the database's message;
// a configuration that names another database than the process serves raises too.
void OpenWorkerConnection(const QString& alias, const TWebDatabaseLogin& login);
