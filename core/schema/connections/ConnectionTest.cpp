/*
 * Opens a connection on a local object and closes it at once, leaving an exception from Open to
 * the caller. For a named connection the stored parameters are loaded first, since the login lines
 * can be removed only once they are in Params.
 */
#include "core/schema/connections/ConnectionTest.h"
#include "core/common/UserUtil.h"
#include "platform/data/Routes.h"

void TestDbExpressConnection(const QString& connectionName, const QString& user, const QString& password)
{
    TSQLConnection connection;
    connection.ConnectionName = connectionName;
    connection.LoadParams();
    // The login replaces the stored one even where it is empty.
    connection.Params.removeIf([](const QString& line) {
        const QString key = NameOfPair(line);
        return key.compare(QLatin1String("User_Name"), Qt::CaseInsensitive) == 0
            || key.compare(QLatin1String("Password"), Qt::CaseInsensitive) == 0;
    });
    connection.Open(user, password);
    connection.Close();
}

void TestAdoConnection(const QString& connectionString)
{
    TADOConnection connection;
    connection.ConnectionString = connectionString;
    // Both login arguments are empty, so nothing is given beyond the string.
    connection.Open(QString(), QString());
    connection.Close();
}
