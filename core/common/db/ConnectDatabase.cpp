#include "core/common/db/ConnectDatabase.h"
#include "core/common/constants/SharedConstants.h"
#include "core/common/Scrambler.h"
#include "core/common/UserUtil.h"
#include "core/common/db/ErrorBox.h"
#include "core/common/db/LoginDecision.h"
#include "core/common/db/LoginPrompt.h"
#include "core/common/db/Mapper.h"
#include "core/common/db/TableCreation.h"
#include "core/common/db/TaskService.h"
#include "core/common/db/SqlMonitor.h"
#include "core/common/db/SystemTableKeys.h"
#include "core/common/db/StatementRunner.h"
#include "platform/data/AliasRegistry.h"
#include "platform/data/Database.h"
#include "platform/data/EngineDialect.h"
#include "platform/data/Query.h"
#include "platform/data/Routes.h"
#include "platform/base/Exception.h"
#include "platform/base/Format.h"
#include "core/common/settings/OptionSet.h"
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <memory>
#include <optional>

namespace {

// Set on a database object once its system tables are known to exist; a database
// whose system tables could not be made tries again on its next request.
const char* const systemTablesReady = "qmSystemTablesReady";

struct TSystemTable {
    const QString& Name;
    const QString& Spec;
    bool OneRow;
};

// The system tables every database carries, in the order they are made.
const TSystemTable systemTables[] = {
    {SFieldTable, SFieldSpec, false}, {STableTable, STableSpec, false}, {SOrganTable, SOrganSpec, false},
    {SOrderTable, SOrderSpec, false}, {SDualTable, SDualSpec, true},
};

void ensureSystemTables(TDatabase* database)
{
    const QString alias = database->DatabaseName();
    for (const TSystemTable& table : systemTables)
        EnsureSystemTable(alias, table.Name, table.Spec, table.OneRow);
    for (const TSystemTable& table : systemTables)
        GiveSystemTableItsKey(database, table.Name, table.Spec);
    database->setProperty(systemTablesReady, true);
}

bool isReadOnlyFolder(TDatabase* database)
{
    return database->Dialect().HasTableFiles() && !QFileInfo(database->LocalFolder()).isWritable();
}

// What the database mapping of an alias says about its login and route.
struct TDatabaseMapping {
    bool Found = false;
    QString DisplayName;
    QString UserName;
    QString Password;
    int Engine = 0;
    QString AdoConnectionString;
    QString DbExpressConnection;
};

TDatabaseMapping readMapping(const QString& alias)
{
    TDBMapper mapper(nullptr, false);
    TDatabaseMapping m;
    m.Found = mapper.LocateName(alias);
    if (!m.Found)
        return m;
    m.DisplayName = mapper.GetDisplayName();
    m.UserName = mapper.GetUserName();
    m.Password = mapper.GetPassword();
    m.Engine = mapper.GetEngine();
    m.AdoConnectionString = mapper.GetAdoConnectionString();
    m.DbExpressConnection = mapper.GetDbExpressConnection();
    return m;
}

void setLogin(TDatabase* database, const QString& user, const QString& password)
{
    database->Params = {QStringLiteral("user name=") + user, QStringLiteral("Password=") + password};
}

// Opens the database with a login; the engine's refusal, or nothing when it opened.
std::optional<QString> refusalOf(TDatabase* database, const QString& user, const QString& password)
{
    setLogin(database, user, password);
    try {
        database->Open();
        return std::nullopt;
    } catch (const Exception& e) {
        database->Close();
        return e.Message();
    } catch (const std::exception& e) {
        database->Close();
        return QString::fromLocal8Bit(e.what());
    }
}

// aliasUser: the user name the alias itself names (its password is never stored).
bool loginThroughPrompt(TDatabase* database, const TDatabaseMapping& m, const QString& aliasUser)
{
    const QString alias = database->DatabaseName();
    database->Params.clear();
    QString user = m.Found && !m.UserName.isEmpty() ? m.UserName : aliasUser;
    QString password = m.Found ? m.Password : QString();
    const QString caption = m.Found ? m.DisplayName : alias;
    for (;;) {
        if (!AskForLogin(caption, user, password))
            return false;
        setLogin(database, user, password);
        SetStatusText(SConnecting);
        try {
            database->Open();
            SetStatusText(QStringLiteral("连接成功."));
            return true;
        } catch (const Exception& e) {
            database->Close();
            SetStatusText(QString());
            ShowErrorBox(Format(SCannotLogin, alias, e.Message()));
        }
    }
}

// Connects the database by the login rule (DecideLogin); false when the user cancels.
bool logIn(TDatabase* database, TLoginFacts facts, const TDatabaseMapping& m, const QString& aliasUser)
{
    QString refusal;
    for (;;) {
        switch (DecideLogin(facts)) {
        case TLoginWay::NoLogin:
            // A local folder or a SQLite file opens, or says at once why not.
            database->Open();
            return true;
        case TLoginWay::Saved:
            if (const auto refused = refusalOf(database, facts.SavedUser, facts.SavedPassword)) {
                refusal = *refused;
                facts.SavedRefused = true;
                continue;
            }
            return true;
        case TLoginWay::Ask:
            return loginThroughPrompt(database, m, aliasUser);
        case TLoginWay::Refuse:
            throw Exception(Format(SCannotLogin, database->DatabaseName(), refusal));
        }
    }
}

// Opens the ADO or dbExpress route the mapping names; a route that cannot be opened
// is reported and dropped, and the database keeps its own route alone.
void openSecondRoute(TDatabase* database, const TDatabaseMapping& m)
{
    const QString user = database->ParamValue(QStringLiteral("user name"));
    const QString password = database->ParamValue(QStringLiteral("Password"));
    if (m.Engine == 1 && !m.AdoConnectionString.isEmpty()) {
        auto route = std::make_unique<TADOConnection>();
        route->ConnectionString = m.AdoConnectionString;
        try {
            route->Open(user, password);
        } catch (const Exception& e) {
            ShowErrorBox(Format(SAdoConnectError, e.Message()));
            return;
        }
        database->SetRoute(route.release());
    } else if (m.Engine == 2 && !m.DbExpressConnection.isEmpty()) {
        auto route = std::make_unique<TSQLConnection>();
        route->ConnectionName = m.DbExpressConnection;
        try {
            route->LoadParams();
            // The connection file holds its password in the stored form (an older
            // one in the clear); the driver needs the plain one.
            for (QString& line : route->Params)
                if (NameOfPair(line).compare(SParamPassword, Qt::CaseInsensitive) == 0)
                    line = NameOfPair(line) + u'=' + PlainOfStoredPassword(ValueOfPair(line));
            route->Open(user, password);
        } catch (const Exception& e) {
            ShowErrorBox(Format(SDbxConnectError, e.Message()));
            return;
        }
        database->SetRoute(route.release());
    }
}

}

TDatabase* ConnectDatabase(const QString& alias)
{
    if (TDatabase* open = Session().FindDatabase(alias)) {
        if (!open->property(systemTablesReady).toBool())
            ensureSystemTables(open);
        return open;
    }
    auto database = std::make_unique<TDatabase>();
    database->SetDatabaseName(alias);
    database->LoginPrompt = false;
    const TDatabaseMapping m = readMapping(alias);

    const std::optional<TAliasInfo> info = TAliasRegistry().Find(alias);
    // A name the engine does not know (nor a folder given by path) has nothing to
    // log in to: asking for a password first would only hide the real fault.
    const bool isFolder = (alias.contains(u'/') || alias.contains(u'\\')) && QFileInfo(alias).isDir();
    if (!info && !isFolder)
        throw Exception(QStringLiteral("数据库别名 [%1] 不存在.").arg(alias));
    if (info)
        database->DriverParams() = info->Params;  // the database does not look the alias up again
    const TLoginFacts facts = LoginFactsOf(info ? info->Params.Driver : QString(), m.UserName, m.Password);
    if (!logIn(database.get(), facts, m, info ? info->Params.Value(QStringLiteral("User Name")) : QString()))
        return nullptr;

    if (m.Found)
        openSecondRoute(database.get(), m);
    TDatabase* result = database.release();
    result->setParent(QCoreApplication::instance());
    if (isReadOnlyFolder(result)) {
        // A folder the user may not write to (a CD, a shared archive) is browsed as it
        // is: system tables it lacks cannot be made there, which is said once.
        try {
            ensureSystemTables(result);
        } catch (const Exception&) {
            result->setProperty(systemTablesReady, true);
            ShowErrorBox(QStringLiteral("数据库 [%1] 的目录 [%2] 是只读的,不能在其中建立系统表;表可以浏览,但不能修改.")
                             .arg(alias, QDir::toNativeSeparators(result->LocalFolder())));
        }
        return result;
    }
    ensureSystemTables(result);
    return result;
}

QString GetBdeDllPath()
{
    return ReadOptionString(QStringLiteral("DB"), QStringLiteral("EnginePath"), QString()) + QLatin1Char('/');
}

bool IsNonOracleAlias(const QString& alias)
{
    QString driver;
    if (TDatabase* open = Session().FindDatabase(alias))
        driver = open->DriverName();
    if (driver.isEmpty()) {
        if (const auto info = TAliasRegistry().Find(alias))
            driver = info->Params.Driver;
    }
    return !driver.toUpper().contains(QLatin1String("ORACLE"));
}

bool HasOraclePrimaryKey(const QString& alias, const QString& constraintName)
{
    TQuery query;
    query.SetDatabaseName(alias);
    RunQueryWithParam(&query,
                      QStringLiteral("SELECT * FROM ALL_CONSTRAINTS WHERE CONSTRAINT_TYPE = 'P' AND CONSTRAINT_NAME = :1"),
                      false, true, constraintName, false);
    return query.Active() && !query.IsEmpty();
}

TCustomConnection* AdoConnectionOf(TDatabase* database)
{
    return qobject_cast<TADOConnection*>(database->Route());
}

TCustomConnection* SqlConnectionOf(TDatabase* database)
{
    return qobject_cast<TSQLConnection*>(database->Route());
}
