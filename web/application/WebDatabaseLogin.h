#pragma once
#include <QString>

struct TWebConfig;

// The login the application connects its database with: the configuration's user
// name and password (the password unscrambled under the key of the program folder's
// settings, so a configuration made under another ScrambleKey raises its message);
// when both are empty, the saved login of the first row of the program folder's
// QM__DATABASE whose name pattern matches the alias, or none. A configuration with a
// user name never reads QM__DATABASE.
struct TWebDatabaseLogin {
    QString UserName;
    QString Password;
    bool operator==(const TWebDatabaseLogin&) const = default;
};
TWebDatabaseLogin WebDatabaseLogin(const TWebConfig& config);
