/*
 * Asks Qt's driver first and queries the ODBC connection handle only when an open QODBC connection
 * reports an unknown DBMS; names other than SQLite and PostgreSQL stay unknown.
 */
#include "platform/data/OdbcDbms.h"

#include <QVariant>
#include <sql.h>
#include <sqlext.h>

namespace {

// The DBMS an ODBC connection handle names.
QSqlDriver::DbmsType DbmsNamed(SQLHANDLE connection)
{
    SQLCHAR name[128] = {};
    SQLSMALLINT length = 0;
    if (!SQL_SUCCEEDED(SQLGetInfo(connection, SQL_DBMS_NAME, name, SQLSMALLINT(sizeof name), &length)))
        return QSqlDriver::UnknownDbms;
    const QString dbms = QString::fromUtf8(reinterpret_cast<const char*>(name)).trimmed();
    if (dbms.compare(QLatin1String("SQLite"), Qt::CaseInsensitive) == 0)
        return QSqlDriver::SQLite;
    if (dbms.compare(QLatin1String("PostgreSQL"), Qt::CaseInsensitive) == 0)
        return QSqlDriver::PostgreSQL;
    return QSqlDriver::UnknownDbms;
}

} // namespace

QSqlDriver::DbmsType DbmsOf(const QSqlDatabase& db)
{
    const QSqlDriver* driver = db.driver();
    if (!driver)
        return QSqlDriver::UnknownDbms;
    if (driver->dbmsType() != QSqlDriver::UnknownDbms || db.driverName() != u"QODBC" || !db.isOpen())
        return driver->dbmsType();
    const QVariant handle = driver->handle();
    // The variant's bytes are read as a raw SQLHANDLE below, so a content of another size must be
    // turned away first. The handle still belongs to the Qt driver and is not freed here.
    if (!handle.isValid() || handle.metaType().sizeOf() != int(sizeof(SQLHANDLE)))
        return QSqlDriver::UnknownDbms;
    return DbmsNamed(*static_cast<const SQLHANDLE*>(handle.constData()));
}
