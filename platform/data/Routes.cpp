/*
 * Opens database connections along two routes, each ending in a call that the common connection
 * class supplies. The ADO route takes a connection string apart, merges the login and any saved
 * connection file into it, and passes the rebuilt string to OpenEngine. The dbExpress route works
 * in two steps: LoadParams copies a named connection and its driver's settings from two INI files
 * into fields, then Open loads the driver plugin and connects through OpenOnDriver. Open reads
 * only those fields, so they must be filled first, by LoadParams or by the caller.
 */
#include "platform/data/Routes.h"
#include "platform/data/OdbcConnectionString.h"
#include "platform/base/Exception.h"
#include "platform/base/IniFile.h"
#include "platform/base/ProgramFolder.h"

#include <QFileInfo>
#include <QLibrary>
#include <QLibraryInfo>
#include <QPluginLoader>
#include <QSqlDriver>
#include <QSqlDriverPlugin>

TADOConnection::TADOConnection(QObject* owner)
    : TCustomConnection(owner)
{
}

QString TADOConnection::DisplayName() const
{
    return QStringLiteral("ADO连接");
}

void TADOConnection::Open(const QString& user, const QString& password)
{
    // The string is read attribute by attribute, so a braced value may hold ";".
    // A login given here wins over the one in the string; both go back into the
    // string braced, since the driver manager splits an unbraced value at ";".
    // "FILE NAME=" names a saved connection file: its [ODBC] keys go into the
    // string, as the driver manager would merge them (Qt's driver would take a
    // "FILEDSN=" string that names no driver for a DSN name).
    const QString text = ConnectionString.trimmed();
    const TOdbcConnectionString parsed(text);
    QString uid = user, pwd = password;
    QString dsn;
    QStringList rest;
    // The source name and login are pulled out, and everything else is copied to the rest in its
    // order, cut from the original text so that its quoting stays as written. A repeated DSN takes
    // the last value, while a login part keeps the first one that is not empty.
    for (const TOdbcConnectionString::TAttribute& a : parsed.Attributes()) {
        const QString key = a.Key.toUpper();
        if (key == u"DSN")
            dsn = a.Value;
        else if (key == u"UID" || key == u"USER ID") {
            if (uid.isEmpty())
                uid = a.Value;
        } else if (key == u"PWD" || key == u"PASSWORD") {
            if (pwd.isEmpty())
                pwd = a.Value;
        } else if (key == u"FILE NAME") {
            if (!QFileInfo(a.Value).isFile())
                throw Exception(QStringLiteral("ODBC 文件数据源 [%1] 不存在.").arg(a.Value));
            const TIniFile file(a.Value);
            const QString section = QStringLiteral("ODBC");
            for (const QString& fileKey : file.ReadSection(section)) {
                // A key written in the connection string wins over the same key in the file.
                if (parsed.Contains(fileKey))
                    continue;
                const QString value = file.ReadString(section, fileKey);
                if (fileKey.compare(QLatin1String("UID"), Qt::CaseInsensitive) == 0) {
                    if (uid.isEmpty())
                        uid = value;
                } else if (fileKey.compare(QLatin1String("PWD"), Qt::CaseInsensitive) == 0) {
                    if (pwd.isEmpty())
                        pwd = value;
                } else
                    rest << fileKey + u'=' + TOdbcConnectionString::QuoteValue(value, fileKey.compare(QLatin1String("DRIVER"), Qt::CaseInsensitive) == 0);
            }
        } else
            rest << a.Key + u'=' + text.mid(a.ValueStart, a.ValueLength);
    }
    // Text without any attribute, such as "Sales", becomes "DSN=Sales". Empty text also comes
    // through here and is caught by the next check.
    if (parsed.Attributes().isEmpty())
        dsn = text;  // a bare DSN name
    // A login alone names nothing to connect to, so "UID=ann" by itself raises too.
    if (dsn.isEmpty() && rest.isEmpty())
        throw Exception(QStringLiteral("ADO连接字符串为空."));
    // With user "bob", the string "DSN=Sales;UID=ann;Database=x" is rebuilt in the order
    // DSN=Sales, Database=x, UID=bob.
    QStringList parts;
    if (!dsn.isEmpty())
        parts << QStringLiteral("DSN=") + TOdbcConnectionString::QuoteValue(dsn);
    parts << rest;
    if (!uid.isEmpty())
        parts << QStringLiteral("UID=") + TOdbcConnectionString::QuoteValue(uid);
    if (!pwd.isEmpty())
        parts << QStringLiteral("PWD=") + TOdbcConnectionString::QuoteValue(pwd, true);
    TConnectionParams p;
    p.Driver = QStringLiteral("ODBC");
    p.Set(QStringLiteral("ConnectionString"), parts.join(u';'));
    // The login arguments stay empty because the string already carries the login.
    OpenEngine(p, QString(), QString());
}

QString DbExpressConnectionFile()
{
    // A variable that is set but empty counts as unset.
    const QString env = qEnvironmentVariable("QM_DBX_CONNECTIONS");
    return env.isEmpty() ? ProgramFile(QStringLiteral("dbxconnections.ini")) : env;
}

QString DbExpressDriverFile()
{
    const QString env = qEnvironmentVariable("QM_DBX_DRIVERS");
    return env.isEmpty() ? ProgramFile(QStringLiteral("dbxdrivers.ini")) : env;
}

QString ReadIniValue(const QString& file, const QString& section, const QString& key)
{
    if (!QFileInfo::exists(file))
        return QString();
    return TIniFile(file).ReadString(section, key);
}

TSQLConnection::TSQLConnection(QObject* owner)
    : TCustomConnection(owner)
{
}

QString TSQLConnection::DisplayName() const
{
    return ConnectionName.isEmpty() ? QStringLiteral("dbExpress连接") : ConnectionName;
}

void TSQLConnection::LoadParams()
{
    const QString connFile = DbExpressConnectionFile();
    const QString drvFile = DbExpressDriverFile();
    if (!QFileInfo::exists(connFile) || !QFileInfo::exists(drvFile))
        throw Exception(QStringLiteral("dbExpress配置文件未能找到."));
    TIniFile conns(connFile);
    if (!conns.SectionExists(ConnectionName))
        throw Exception(QStringLiteral("dbExpress连接 [%1] 不存在.").arg(ConnectionName));
    DriverName = conns.ReadString(ConnectionName, QStringLiteral("DriverName"));
    Params.clear();
    // The whole section is copied, DriverName included; Open passes over the keys it does not
    // know.
    for (const QString& key : conns.ReadSection(ConnectionName))
        Params << key + u'=' + conns.ReadString(ConnectionName, key);
    TIniFile drivers(drvFile);
    if (DriverName.isEmpty() || !drivers.SectionExists(DriverName))
        throw Exception(QStringLiteral("dbExpress驱动 [%1] 没有安装.").arg(DriverName));
    GetDriverFunc = drivers.ReadString(DriverName, QStringLiteral("GetDriverFunc"));
    LibraryName = drivers.ReadString(DriverName, QStringLiteral("LibraryName"));
    VendorLib = drivers.ReadString(DriverName, QStringLiteral("VendorLib"));
}

void TSQLConnection::Open(const QString& user, const QString& password)
{
    // The old connection goes before the checks, so an Open that raises does not leave it in use.
    Close();
    // Only a file name of the Qt plugin folder is ever loaded.
    if (LibraryName.isEmpty() || LibraryName.contains(u'/') || LibraryName.contains(u'\\') || LibraryName.startsWith(u'.'))
        throw Exception(QStringLiteral("dbExpress驱动 [%1] 的驱动库名 [%2] 无效,只能是Qt插件目录中的文件名.").arg(DriverName, LibraryName));
    // Only the file name is kept: "/opt/db/libpq.so" becomes "libpq.so", which the system's
    // library search then has to find. An empty VendorLib skips this step.
    const QString vendor = QFileInfo(VendorLib).fileName();
    if (!vendor.isEmpty()) {
        // QLibrary does not unload in its destructor, so the client library stays loaded after
        // this block.
        QLibrary client(vendor);
        if (!client.load())
            throw Exception(QStringLiteral("dbExpress驱动 [%1] 需要的客户端库 [%2] 不能加载: %3.").arg(DriverName, vendor, client.errorString()));
    }
    const QString pluginPath = QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/sqldrivers/") + LibraryName;
    // Checked apart from loading, so that a missing file and one that cannot be loaded give
    // different messages.
    if (!QFileInfo::exists(pluginPath))
        throw Exception(QStringLiteral("dbExpress驱动库 [%1] 没有找到.").arg(LibraryName));
    // The loader's destructor leaves the plugin loaded, which the driver needs since it outlives
    // this function.
    QPluginLoader loader(pluginPath);
    // Null both when the file does not load and when it holds a plugin of another kind.
    auto* plugin = qobject_cast<QSqlDriverPlugin*>(loader.instance());
    if (!plugin)
        throw Exception(QStringLiteral("dbExpress驱动库 [%1] 不能加载: %2.").arg(LibraryName, loader.errorString()));
    QSqlDriver* driver = plugin->create(GetDriverFunc);
    if (!driver)
        throw Exception(QStringLiteral("dbExpress驱动库 [%1] 中没有驱动 [%2].").arg(LibraryName, GetDriverFunc));
    // Qt takes ownership of the driver here, so it must not be deleted. A connection already
    // registered under the same name would be replaced, hence the new name.
    QSqlDatabase db = QSqlDatabase::addDatabase(driver, NewConnectionName(QStringLiteral("dbx")));
    QString login = user, pass = password;
    for (const QString& line : Params) {
        // The split is at the first "=", so "Password=a=b" gives the value "a=b".
        const int eq = line.indexOf(u'=');
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed();
        if (key.compare(QStringLiteral("Database"), Qt::CaseInsensitive) == 0) db.setDatabaseName(value);
        else if (key.compare(QStringLiteral("HostName"), Qt::CaseInsensitive) == 0) db.setHostName(value);
        else if (key.compare(QStringLiteral("Port"), Qt::CaseInsensitive) == 0 && !value.isEmpty()) db.setPort(value.toInt());
        else if (key.compare(QStringLiteral("User_Name"), Qt::CaseInsensitive) == 0 && login.isEmpty()) login = value;
        else if (key.compare(QStringLiteral("Password"), Qt::CaseInsensitive) == 0 && pass.isEmpty()) pass = value;
    }
    SetEngine(EngineOfQtDriver(GetDriverFunc));
    OpenOnDriver(db, login, pass);
}
