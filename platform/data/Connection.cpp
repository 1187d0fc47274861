/*
 * Opens and closes database connections for four kinds of target: a folder of local tables, an
 * SQLite file, PostgreSQL and ODBC. OpenEngine turns the driver name into an engine and calls that
 * engine's opener from a table; the opener checks the parameters and returns a folder, an open
 * file or a handle that still needs the login, which OpenOnDriver then performs. The connection
 * object records success in FDb, FConnName and FConnected, and Close undoes it, announcing itself
 * before the handle goes. Qt keeps connections in a registry by name, so handles are dropped
 * before their name is removed. Failures are raised as Exception.
 */
#include "platform/data/Connection.h"
#include "platform/data/EngineDialect.h"
#include "platform/data/LocalTableFile.h"
#include "platform/data/OdbcDbms.h"
#include "platform/data/ScratchFolder.h"
#include "platform/data/SqliteFile.h"
#include "platform/base/Exception.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <atomic>

namespace {

// Qt's ODBC driver puts "DSN=" before any text that names no driver, server or
// file DSN, so a connection string that starts with its own "DSN=" key would reach
// the driver manager as "DSN=DSN=...". Such a string goes without that key.
QString OdbcDatabaseName(const QString& target)
{
    const QString t = target.trimmed();
    // These keys are looked for anywhere in the text, so a string that holds one of them is passed
    // on whole even if it starts with "DSN=".
    if (t.contains(QLatin1String("DRIVER="), Qt::CaseInsensitive) || t.contains(QLatin1String("SERVER="), Qt::CaseInsensitive)
        || t.contains(QLatin1String(".dsn"), Qt::CaseInsensitive))
        return t;
    // "DSN=sales;UID=app" becomes "sales;UID=app", and the driver puts the key back in front.
    if (t.startsWith(QLatin1String("DSN="), Qt::CaseInsensitive))
        return t.mid(4).trimmed();
    return t;
}

// What an engine's opener hands the connection: a folder (no Qt connection), an
// open SQLite file, or a Qt connection still to be opened with the login.
struct TOpenedEngine {
    QString Folder;
    QSqlDatabase Db;
    // When set, Db is configured but not open yet, and OpenOnDriver must finish the job.
    bool NeedsLogin = false;
};

// How a connection to one engine opens from its parameters; `display` names the
// database in messages.
struct TEngineOpener {
    TEngineKind Engine;
    TOpenedEngine (*Open)(const TConnectionParams& params, const QString& display);
};

TOpenedEngine OpenFolder(const TConnectionParams& params, const QString& display)
{
    const QString path = params.Value(QStringLiteral("Path"));
    if (path.isEmpty() || !QFileInfo(path).isDir())
        throw Exception(QStringLiteral("数据库 [%1] 的目录 [%2] 不存在.").arg(display, QDir::toNativeSeparators(path)));
    TOpenedEngine opened;
    // The path is made absolute so that a later change of the working directory does not move the
    // database.
    opened.Folder = QDir(path).absolutePath();
    LocalTableFile::Recover(opened.Folder);
    return opened;
}

TOpenedEngine OpenSqlite(const TConnectionParams& params, const QString& display)
{
    const QString path = params.Value(QStringLiteral("Path"));
    if (path.isEmpty())
        throw Exception(QStringLiteral("数据库 [%1] 没有指定文件 (Path).").arg(display));
    // The file is opened with `create` on, so a missing database file is made rather than refused.
    return {QString(), OpenSqliteFile(path, true, QStringLiteral("数据库文件"))};
}

// Qt's driver `driver` is installed, else raises `missing`.
void RequireQtDriver(const QString& driver, const QString& missing)
{
    if (!QSqlDatabase::isDriverAvailable(driver))
        throw Exception(missing);
}

TOpenedEngine OpenPostgres(const TConnectionParams& params, const QString&)
{
    RequireQtDriver(QStringLiteral("QPSQL"), QStringLiteral("PostgreSQL 驱动 (QPSQL) 没有安装."));
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), NewConnectionName(QStringLiteral("pg")));
    db.setHostName(params.Value(QStringLiteral("Host")));
    const QString port = params.Value(QStringLiteral("Port"));
    // Without a port the driver's default stays in force.
    if (!port.isEmpty())
        db.setPort(port.toInt());
    db.setDatabaseName(params.Value(QStringLiteral("Database")));
    return {QString(), db, true};
}

TOpenedEngine OpenOdbc(const TConnectionParams& params, const QString& display)
{
    RequireQtDriver(QStringLiteral("QODBC"), QStringLiteral("ODBC 驱动 (QODBC) 没有安装."));
    // A full ConnectionString takes precedence; DSN is read only when that is empty.
    QString target = params.Value(QStringLiteral("ConnectionString"));
    if (target.isEmpty())
        target = params.Value(QStringLiteral("DSN"));  // a bare DSN name
    if (target.isEmpty())
        throw Exception(QStringLiteral("数据库 [%1] 没有指定 DSN 或 ConnectionString.").arg(display));
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), NewConnectionName(QStringLiteral("odbc")));
    db.setDatabaseName(OdbcDatabaseName(target));
    return {QString(), db, true};
}

// TEngineKind::Plugin has no entry, so OpenerOf returns null for it. A new engine needs a row here
// as well as a name in EngineOfDriver.
constexpr TEngineOpener Openers[] = {
    {TEngineKind::Standard, OpenFolder},
    {TEngineKind::Sqlite, OpenSqlite},
    {TEngineKind::Postgres, OpenPostgres},
    {TEngineKind::Odbc, OpenOdbc},
};

const TEngineOpener* OpenerOf(TEngineKind engine)
{
    for (const TEngineOpener& o : Openers)
        if (o.Engine == engine)
            return &o;
    return nullptr;
}

}  // namespace

QString NewConnectionName(const QString& prefix)
{
    // One counter serves all prefixes and is atomic, because connections may be opened on several
    // threads: "qm-pg-1" may be followed by "qm-file-2". The names must differ, as addDatabase
    // with a name in use replaces the existing connection.
    static std::atomic<qint64> counter{0};
    return QStringLiteral("qm-%1-%2").arg(prefix).arg(++counter);
}

void RaiseSqlError(const QString& context, const QSqlError& error)
{
    QString text = error.text().trimmed();
    if (text.isEmpty())
        text = QStringLiteral("未知错误");
    throw Exception(QStringLiteral("%1,返回信息 [%2].").arg(context, text));
}

// Reads the driver name from the connection parameters, ignoring case and outer blanks: " Paradox
// " gives Standard. An unknown name raises, while EngineOfQtDriver below maps an unknown Qt driver
// to Plugin.
TEngineKind EngineOfDriver(const QString& driver)
{
    const QString d = driver.trimmed().toUpper();
    if (d == u"STANDARD" || d == u"PARADOX")
        return TEngineKind::Standard;
    if (d == u"SQLITE")
        return TEngineKind::Sqlite;
    if (d == u"POSTGRESQL")
        return TEngineKind::Postgres;
    if (d == u"ODBC")
        return TEngineKind::Odbc;
    throw Exception(QStringLiteral("不认识的数据库驱动 [%1].").arg(driver));
}

TEngineKind EngineOfQtDriver(const QString& qtDriver)
{
    const QString key = qtDriver.toUpper();
    return key == u"QSQLITE" ? TEngineKind::Sqlite
        : key == u"QPSQL"    ? TEngineKind::Postgres
        : key == u"QODBC"    ? TEngineKind::Odbc
                             : TEngineKind::Plugin;
}

// Returns an open handle that the caller must release with CloseSqlite. `what` names the kind of
// file in messages. With `create` off, a missing file raises before a connection is registered.
QSqlDatabase OpenSqliteFile(const QString& path, bool create, const QString& what)
{
    if (!create && !QFileInfo::exists(path))
        throw Exception(QStringLiteral("%1 [%2] 不存在.").arg(what, QDir::toNativeSeparators(path)));
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), NewConnectionName(QStringLiteral("file")));
    const QString busy = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(SqliteBusyTimeoutMs);
    // An existing file in a folder the user cannot write to (a CD, a shared archive)
    // is read as it stands: no log files can be made beside it, and no one changes it.
    const bool readOnly = !create && !QFileInfo(QFileInfo(path).absolutePath()).isWritable();
    if (readOnly) {
        // The immutable flag can only be given in a URI. Full encoding keeps a "?" or "#" in the
        // file name from being read as the start of the query or fragment, and QSQLITE_OPEN_URI
        // makes SQLite parse the name as a URI.
        db.setDatabaseName(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded)
                           + QStringLiteral("?immutable=1"));
        db.setConnectOptions(busy + QStringLiteral(";QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI"));
    } else {
        db.setDatabaseName(path);
        db.setConnectOptions(create ? busy : busy + QStringLiteral(";QSQLITE_OPEN_READWRITE"));
    }
    if (!db.open()) {
        // The error and the name are copied before the handle is dropped, and the handle is
        // dropped before removeDatabase, which expects no live handle to that connection.
        const QSqlError err = db.lastError();
        const QString name = db.connectionName();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
        RaiseSqlError(QStringLiteral("不能打开%1 [%2]").arg(what, QDir::toNativeSeparators(path)), err);
    }
    SetSqliteBusyWait(db);
    // On a writable file the switch to WAL is itself the first read. If it fails, reading
    // schema_version decides, so a file that refuses WAL but can be read still opens. A read-only
    // file goes straight to that second statement.
    QSqlQuery q(db);
    // A file that is not a database fails here, on its first read.
    if ((readOnly || !q.exec(QStringLiteral("PRAGMA journal_mode=WAL"))) && !q.exec(QStringLiteral("PRAGMA schema_version"))) {
        const QSqlError err = q.lastError();
        // The query holds on to the connection too, so it is released before CloseSqlite removes
        // it.
        q = QSqlQuery();
        CloseSqlite(db);
        RaiseSqlError(QStringLiteral("不能打开%1 [%2]").arg(what, QDir::toNativeSeparators(path)), err);
    }
    // SQLite keeps this setting per connection, not in the file, so it is made on each open.
    q.exec(QStringLiteral("PRAGMA foreign_keys=OFF"));
    // Without waiting for the disk, writes are faster, but a power failure can damage the file.
    // That is accepted only for files in the scratch folder.
    if (!readOnly && IsInScratchFolder(path))
        q.exec(QStringLiteral("PRAGMA synchronous=OFF"));
    return db;
}

void CloseSqlite(QSqlDatabase& db)
{
    // The name is read first, because the emptied handle no longer knows it. Passing by reference
    // clears the caller's own handle; other copies must be gone by then.
    const QString name = db.connectionName();
    db.close();
    db = QSqlDatabase();
    if (!name.isEmpty())
        QSqlDatabase::removeDatabase(name);
}

TCustomConnection::TCustomConnection(QObject* owner)
    : QObject(owner)
{
}

TCustomConnection::~TCustomConnection()
{
    Close();
}

void TCustomConnection::Close()
{
    // A folder connection is connected but has no connection name, so both fields are tested.
    // Calling Close twice does nothing the second time.
    if (!FConnected && FConnName.isEmpty())
        return;
    // Sent while the handle is still open, so that listeners can finish their work on it.
    Q_EMIT Closing();
    FConnected = false;
    if (FConnName.isEmpty())
        return;
    FDb.close();
    FDb = QSqlDatabase();
    QSqlDatabase::removeDatabase(FConnName);
    FConnName.clear();
    FConnected = false;
}

// Hands out the Qt handle after three checks: connected, called on the thread this object belongs
// to, and not a folder. Qt allows a connection to be used only in the thread that created it.
QSqlDatabase& TCustomConnection::Db()
{
    if (!FConnected)
        throw Exception(QStringLiteral("数据库 [%1] 没有连接.").arg(DisplayName()));
    if (QThread::currentThread() != thread())
        throw Exception(QStringLiteral("数据库 [%1] 的连接属于另一线程,本线程须打开自己的连接.").arg(DisplayName()));
    if (!FDb.isValid())
        throw Exception(QStringLiteral("数据库 [%1] 是本地表文件目录,它的SQL由本地SQL执行.").arg(DisplayName()));
    return FDb;
}

const TEngineDialect& TCustomConnection::Dialect() const
{
    // Close leaves FDbms as it was, so it counts only while FDb is valid; a folder gets the
    // dialect for an unknown DBMS.
    return TEngineDialect::Of(FEngine, FDb.isValid() ? FDbms : QSqlDriver::UnknownDbms);
}

int TCustomConnection::ExecDirect(const QString& sql, const QString& context)
{
    QSqlQuery q(Db());
    if (!q.exec(sql))
        RaiseSqlError(context, q.lastError());
    // Qt gives -1 where the driver cannot tell the number of rows.
    return q.numRowsAffected();
}

void TCustomConnection::OpenEngine(const TConnectionParams& params, const QString& user, const QString& password)
{
    // The old connection is closed before the new parameters are checked, so a failure below
    // leaves the object disconnected, not on its former database.
    Close();
    FEngine = EngineOfDriver(params.Driver);
    FFolder.clear();
    const TEngineOpener* opener = OpenerOf(FEngine);
    if (!opener)
        throw Exception(QStringLiteral("不认识的数据库驱动 [%1].").arg(params.Driver));
    TOpenedEngine opened = opener->Open(params, DisplayName());
    if (opened.NeedsLogin) {
        OpenOnDriver(opened.Db, user, password);
        return;
    }
    // For a folder, Db is an invalid handle and the connection name stays empty, which is how Db()
    // and Close recognise this case. For an SQLite file the folder is empty.
    FFolder = opened.Folder;
    FDb = opened.Db;
    FDbms = DbmsOf(FDb);
    FConnName = FDb.connectionName();
    FConnected = true;
}

void TCustomConnection::OpenOnDriver(QSqlDatabase db, const QString& user, const QString& password)
{
    // The DBMS behind an ODBC driver is known only once it is open.
    if (TEngineDialect::Of(FEngine, QSqlDriver::UnknownDbms).ExactDecimalsAsText())
        db.setNumericalPrecisionPolicy(QSql::HighPrecision);
    // An empty user or password is not set, so what an ODBC connection string carries or the
    // driver's default applies.
    if (!user.isEmpty())
        db.setUserName(user);
    if (!password.isEmpty())
        db.setPassword(password);
    if (!db.open()) {
        const QSqlError err = db.lastError();
        const QString name = db.connectionName();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
        RaiseSqlError(QStringLiteral("不能连接数据库 [%1]").arg(DisplayName()), err);
    }
    // The fields are filled only after a successful open, so a refused login leaves FConnected
    // false.
    FDb = db;
    FDbms = DbmsOf(db);
    FConnName = db.connectionName();
    FConnected = true;
}
