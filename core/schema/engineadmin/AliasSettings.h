#pragma once
#include "platform/data/Connection.h"

// What the engine's administrator checks and stores of an alias, without windows.

// Throws with the reason when `name` cannot name an alias: empty, blanks at its
// ends, characters that are no part of a file name or of an INI section header, or
// the name of another alias (`other` is the alias being renamed, if any).
void CheckAliasName(const QString& name, const QStringList& existing, const QString& other = QString());

// The parameters as they may be stored: no password, neither as a key of its own
// nor inside an ODBC connection string (asked at connect time instead). `dropped`
// tells whether one was taken out.
TConnectionParams StorableAliasParams(const TConnectionParams& params, bool* dropped = nullptr);

// Throws with the reason when a required part is missing (a folder, a file, a
// server and database, a data source or connection string).
void CheckAliasParams(const TConnectionParams& params);

// Opens the alias's engine once with the login and closes it again; throws the
// engine's message. A missing local folder is an error; a SQLite file that does
// not exist yet is no error when its folder can take it (the first opening makes
// it): nothing is made, and the returned note says so. Empty when the engine opened.
QString TestAliasParams(const QString& name, const TConnectionParams& params, const QString& user,
                        const QString& password);
