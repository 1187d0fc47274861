/*
 * Opens a database over ODBC or over a Qt SQL driver plugin described by two ini files. For the
 * plugin route LoadConnection has to run before Open: it copies the settings into the fields and
 * reports nothing, and Open then raises an Exception for whatever is missing. Open finds the
 * plugin, creates its driver, fills in host, port and database, and leaves the login to
 * OpenOnDriver.
 */
#include "common/db/DbRoutes.h"
#include "common/db/ConnectDatabase.h"
#include "platform/ui/Exception.h"
#include "platform/ui/IniFile.h"
#include "platform/ui/ProgramFolder.h"
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPluginLoader>
#include <QSqlDriver>
#include <QSqlDriverPlugin>

TAdoRoute::TAdoRoute(QObject* owner)
    : TCustomConnection(owner)
{
}

void TAdoRoute::Open(const QString& user, const QString& password)
{
    TConnectionParams params;
    params.Driver = QStringLiteral("ODBC");
    params.Set(QStringLiteral("ConnectionString"), ConnectionString);
    OpenEngine(params, user, password);
}

TDbExpressRoute::TDbExpressRoute(QObject* owner)
    : TCustomConnection(owner)
{
}

QString DbExpressConnectionFile()
{
    const QString file = qEnvironmentVariable("QM_DBX_CONNECTIONS");
    return file.isEmpty() ? ProgramFile(QStringLiteral("dbxconnections.ini")) : file;
}

QString DbExpressDriverFile()
{
    const QString file = qEnvironmentVariable("QM_DBX_DRIVERS");
    return file.isEmpty() ? ProgramFile(QStringLiteral("dbxdrivers.ini")) : file;
}

void TDbExpressRoute::LoadConnection(const QString& connectionName)
{
    ConnectionName = connectionName;
    const QString connections = DbExpressConnectionFile();
    const QString drivers = DbExpressDriverFile();
    // The driver name must be read first, because it is the section looked up in the driver file
    // by the next three lines.
    DriverName = ReadIniValue(connections, connectionName, QStringLiteral("DriverName"));
    GetDriverFunc = ReadIniValue(drivers, DriverName, QStringLiteral("GetDriverFunc"));
    LibraryName = ReadIniValue(drivers, DriverName, QStringLiteral("LibraryName"));
    VendorLib = ReadIniValue(drivers, DriverName, QStringLiteral("VendorLib"));
    Params.clear();
    if (QFileInfo(connections).isFile()) {
        const TIniFile ini(connections);
        for (const QString& key : ini.ReadSection(connectionName))
            Params.insert(key, ini.ReadString(connectionName, key));
    }
}

void TDbExpressRoute::Open(const QString& user, const QString& password)
{
    // An unknown connection name shows up here as an empty driver name.
    if (DriverName.isEmpty())
        throw Exception(QStringLiteral("dbExpress连接 [%1] 不存在或没有指定驱动.").arg(ConnectionName));
    if (LibraryName.isEmpty() || GetDriverFunc.isEmpty())
        throw Exception(QStringLiteral("dbExpress驱动 [%1] 没有安装.").arg(DriverName));
    // The plugin is looked up by its file name in Qt's driver folders only.
    QSqlDriverPlugin* plugin = nullptr;
    QString why;
    for (const QString& base : QCoreApplication::libraryPaths()) {
        // Only the file name of LibraryName is used, so a folder written in the driver file has no
        // effect: "/opt/x/libfoo.so" is looked up as "libfoo.so" under each sqldrivers folder.
        const QString file = base + QStringLiteral("/sqldrivers/") + QFileInfo(LibraryName).fileName();
        if (!QFileInfo(file).isFile())
            continue;
        QPluginLoader loader(file);
        // The plugin stays loaded after the loader goes out of scope, since a QPluginLoader
        // unloads only on an explicit unload, so the pointer remains valid below.
        plugin = qobject_cast<QSqlDriverPlugin*>(loader.instance());
        if (plugin)
            break;
        // A file that fails to load does not end the search; the message keeps the reason of the
        // last failure.
        why = loader.errorString();
    }
    if (!plugin)
        throw Exception(QStringLiteral("不能加载dbExpress驱动库 [%1] %2").arg(LibraryName, why));
    QSqlDriver* driver = plugin->create(GetDriverFunc);
    if (!driver)
        throw Exception(QStringLiteral("dbExpress驱动库 [%1] 不提供驱动 [%2].").arg(LibraryName, GetDriverFunc));
    // addDatabase takes ownership of the driver, so it is not deleted here.
    QSqlDatabase db = QSqlDatabase::addDatabase(driver, NewConnectionName(QStringLiteral("dbx")));
    const auto value = [this](const char* key) {
        // QMap looks keys up by exact case, so the section is scanned instead; "hostname" in the
        // file then answers for "HostName". A missing key gives an empty string.
        for (auto it = Params.cbegin(); it != Params.cend(); ++it) {
            if (it.key().compare(QLatin1String(key), Qt::CaseInsensitive) == 0)
                return it.value();
        }
        return QString();
    };
    db.setHostName(value("HostName"));
    // Without a port entry the port is left unset, so that the driver can use its default.
    if (const QString port = value("Port"); !port.isEmpty())
        db.setPort(port.toInt());
    db.setDatabaseName(value("Database"));
    SetEngine(TEngineKind::Plugin);
    OpenOnDriver(db, user, password);
}
