/*
 * Turns a database name into an open connection and keeps a list, one per thread, of the databases
 * opened under their names. Open settles the driver parameters, lets the login hook fill in the
 * user, connects, and only then registers the object with the session. OpenDatabase goes through
 * that list first, so callers asking for one name on one thread share a connection. Renaming or
 * destroying a database takes it off the list again.
 */
#include "platform/data/Database.h"
#include "platform/data/AliasRegistry.h"
#include "platform/data/EngineDialect.h"
#include "platform/data/LocalSql.h"
#include "platform/base/Exception.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlRecord>
#include <QSqlDriver>

TDatabase::TDatabase(QObject* owner)
    : TCustomConnection(owner)
{
}

TDatabase::~TDatabase()
{
    Close();
    delete FLocalSql;
    FLocalSql = nullptr;
    Session().Unregister(this);
}

void TDatabase::SetDatabaseName(const QString& name)
{
    if (Connected())
        throw Exception(QStringLiteral("数据库 [%1] 已经连接,不能改名.").arg(FDatabaseName));
    // The session searches by the current name, so the entry goes before the name changes; the
    // next Open registers the new one.
    Session().Unregister(this);
    FDatabaseName = name;
    setObjectName(name);
}

QString TDatabase::ParamValue(const QString& name) const
{
    for (const QString& line : Params) {
        // The first equals sign splits the line: "Password=a=b" gives "a=b". Blanks around the
        // name are dropped, those in the value stay, and a line that starts with "=" is skipped.
        const int eq = line.indexOf(u'=');
        if (eq > 0 && line.left(eq).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1);
    }
    return QString();
}

void TDatabase::SetParamValue(const QString& name, const QString& value)
{
    for (QString& line : Params) {
        const int eq = line.indexOf(u'=');
        if (eq > 0 && line.left(eq).trimmed().compare(name, Qt::CaseInsensitive) == 0) {
            line = name + u'=' + value;
            return;
        }
    }
    Params << name + u'=' + value;
}

void TDatabase::Open()
{
    if (Connected())
        return;
    if (FDatabaseName.isEmpty())
        throw Exception(QStringLiteral("数据库名不能为空."));
    // An existing folder written with a slash is taken as a folder at once. A bare name such as
    // "data" is looked up as an alias first and tried as a folder only if none is found.
    const bool isPath = FDatabaseName.contains(u'/') || FDatabaseName.contains(u'\\');
    if (FParams.Driver.isEmpty() && isPath && QFileInfo(FDatabaseName).isDir()) {
        FParams.Driver = QStringLiteral("STANDARD");
        FParams.Set(QStringLiteral("Path"), FDatabaseName);
    }
    if (FParams.Driver.isEmpty()) {
        const auto alias = TAliasRegistry().Find(FDatabaseName);
        if (alias) {
            FParams = alias->Params;
        } else if (QFileInfo(FDatabaseName).isDir()) {
            FParams.Driver = QStringLiteral("STANDARD");
            FParams.Set(QStringLiteral("Path"), FDatabaseName);
        } else {
            throw Exception(QStringLiteral("数据库别名 [%1] 不存在.").arg(FDatabaseName));
        }
    }
    // The hook is asked only where the engine asks who connects, as connecting by
    // alias decides: a local folder or a SQLite file opens without a login.
    if (LoginPrompt && OnLogin && TEngineDialect::OfDriver(FParams.Driver).TakesLogin()) {
        // The hook fills a copy, so a cancelled login leaves Params as they were.
        QStringList params = Params;
        if (!OnLogin(this, params))
            throw Exception(QStringLiteral("连接数据库 [%1] 已取消.").arg(FDatabaseName));
        Params = params;
    }
    OpenEngine(FParams, ParamValue(QStringLiteral("user name")), ParamValue(QStringLiteral("Password")));
    Session().Register(this);
}

void TDatabase::SetRoute(TCustomConnection* route)
{
    // Setting the same route again must stop here, or the delete below would destroy the object
    // about to be stored.
    if (route == FRoute)
        return;
    delete FRoute;
    FRoute = route;
    if (route)
        route->setParent(this);
}

TLocalSql* TDatabase::LocalSql()
{
    if (!FLocalSql)
        FLocalSql = new TLocalSql(this);
    return FLocalSql;
}

QStringList TDatabase::TableNames()
{
    if (!Connected())
        Open();
    return Dialect().TableNames(this);
}

TSession::~TSession()
{
    // Deleting a database calls Unregister, which shrinks FDatabases, so the loop runs over a
    // copy.
    const QList<TDatabase*> all = FDatabases;
    for (TDatabase* db : all)
        if (!db->parent())
            delete db;
}

TDatabase* TSession::FindDatabase(const QString& name) const
{
    for (TDatabase* db : FDatabases)
        if (db->DatabaseName().compare(name, Qt::CaseInsensitive) == 0)
            return db;
    return nullptr;
}

TDatabase* TSession::OpenDatabase(const QString& name, QObject* owner)
{
    // A database found here keeps its first owner, and the owner argument is ignored. Open
    // reconnects it if it was closed and otherwise returns at once.
    if (TDatabase* db = FindDatabase(name)) {
        db->Open();
        return db;
    }
    auto* db = new TDatabase(owner);
    db->SetDatabaseName(name);
    try {
        db->Open();
    } catch (...) {
        delete db;
        throw;
    }
    return db;
}

QStringList TSession::DatabaseNames() const
{
    QStringList names = TAliasRegistry().AliasNames();
    for (TDatabase* db : FDatabases)
        if (!names.contains(db->DatabaseName(), Qt::CaseInsensitive))
            names << db->DatabaseName();
    return names;
}

void TSession::Register(TDatabase* db)
{
    if (FDatabases.contains(db))
        return;
    if (TDatabase* other = FindDatabase(db->DatabaseName()); other && other != db)
        throw Exception(QStringLiteral("数据库 [%1] 已经打开.").arg(db->DatabaseName()));
    FDatabases.append(db);
}

void TSession::Unregister(TDatabase* db)
{
    FDatabases.removeAll(db);
}

TSession& Session()
{
    // Register and Unregister reach the calling thread's list only, so a database has to be
    // renamed and destroyed on the thread that opened it.
    thread_local TSession session;
    return session;
}
