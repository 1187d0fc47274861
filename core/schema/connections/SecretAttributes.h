#pragma once
#include "platform/data/OdbcConnectionString.h"

// The secret attributes (PWD, Password) of a connection string, with their places in
// it, in the order they stand. A string that does not parse is searched further: where
// a brace that is never closed opens an attribute other than a secret, the text after
// it is read again, so a password the user meant to give after the broken value is
// still found (and masked, restored or removed) rather than shown or stored.
QList<TOdbcConnectionString::TAttribute> SecretAttributes(const QString& text);

// The string without its secret attributes that hold a value (each with its ";"); the
// rest stays as written. Empty when nothing is left.
QString WithoutSecrets(const QString& text);
