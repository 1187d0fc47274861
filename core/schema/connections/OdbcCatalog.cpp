/*
 * Lists names from the ODBC driver manager through one fetch loop, which works for both lists
 * because SQLDrivers and SQLDataSources take arguments of the same shape. Masking stands apart
 * from it and replaces secret values at the positions their attributes report.
 */
#include "core/schema/connections/OdbcCatalog.h"
#include "platform/data/OdbcConnectionString.h"
#include "core/schema/connections/SecretAttributes.h"
#include "core/schema/connections/SecretMask.h"
#include <sql.h>
#include <sqlext.h>

namespace {

// Walks one of the driver manager's lists (drivers or data sources).
template <typename Fetch>
QStringList ListFromEnvironment(Fetch fetch)
{
    QStringList names;
    SQLHENV env = SQL_NULL_HENV;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env)))
        return names;
    // The driver manager refuses to list anything on an environment whose ODBC version is not set.
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLUSMALLINT direction = SQL_FETCH_FIRST;
    SQLCHAR name[512];
    SQLCHAR attributes[1024];
    SQLSMALLINT nameLen = 0, attrLen = 0;
    // The end of the list and an error both stop the loop, so names read before an error are still
    // returned.
    while (SQL_SUCCEEDED(fetch(env, direction, name, SQLSMALLINT(sizeof name), &nameLen, attributes,
                               SQLSMALLINT(sizeof attributes), &attrLen))) {
        names << QString::fromUtf8(reinterpret_cast<const char*>(name));
        direction = SQL_FETCH_NEXT;
    }
    SQLFreeHandle(SQL_HANDLE_ENV, env);
    return names;
}

}  // namespace

QStringList ListOdbcDrivers()
{
    return ListFromEnvironment(SQLDrivers);
}

QStringList ListOdbcDataSources()
{
    return ListFromEnvironment(SQLDataSources);
}

QString MaskConnectionString(const QString& connectionString)
{
    // Read as attributes, so a braced value that holds ";" or "}}" is masked whole.
    QString masked = connectionString;
    const QList<TOdbcConnectionString::TAttribute> secrets = SecretAttributes(connectionString);
    // Goes from last to first, because a mask of another length shifts the positions of the values
    // behind it.
    for (auto it = secrets.crbegin(); it != secrets.crend(); ++it)
        if (!it->Value.isEmpty())
            masked.replace(it->ValueStart, it->ValueLength, SecretMask);
    return masked;
}
