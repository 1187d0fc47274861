#pragma once
#include "platform/data/Connection.h"
#include <QStringList>
#include <functional>

class TDatabase;
class TLocalSql;

// Fills the login parameters ("user name", "Password") of a database that is about
// to connect on an engine that takes a login; returns false when the user cancels.
// The engine never asks itself.
using TLoginHook = std::function<bool(TDatabase* database, QStringList& params)>;

// A database object: an alias (or a folder path that no alias names, taken as a
// STANDARD database on that folder) connected with a login, registered in the
// session of its thread under its name. It may hold one second route (an ADO or
// dbExpress connection) that datasets can be opened on.
class TDatabase : public TCustomConnection {
    Q_OBJECT
public:
    explicit TDatabase(QObject* owner = nullptr);
    ~TDatabase() override;

    QString DatabaseName() const { return FDatabaseName; }
    void SetDatabaseName(const QString& name);
    // Without an alias the driver and its keys can be given directly.
    QString DriverName() const { return FParams.Driver; }
    void SetDriverName(const QString& driver) { FParams.Driver = driver; }
    TConnectionParams& DriverParams() { return FParams; }

    // Login parameters, lines "name=value": "user name" and "Password".
    QStringList Params;
    QString ParamValue(const QString& name) const;
    void SetParamValue(const QString& name, const QString& value);
    bool LoginPrompt = false;
    TLoginHook OnLogin;

    void Open();
    void SetConnected(bool connected) { connected ? Open() : Close(); }
    QString DisplayName() const override { return FDatabaseName; }

    // The second route (owned by this object); nullptr for none.
    TCustomConnection* Route() const { return FRoute; }
    void SetRoute(TCustomConnection* route);

    // The local SQL of a STANDARD database.
    TLocalSql* LocalSql();
    // The table names: files with ".db" on a STANDARD folder, else the engine's tables.
    QStringList TableNames();

    int Tag = 0;

private:
    QString FDatabaseName;
    TConnectionParams FParams;
    TCustomConnection* FRoute = nullptr;
    TLocalSql* FLocalSql = nullptr;
};

// The databases of one thread by name (case-insensitive).
class TSession {
public:
    // Databases nobody owns close with their thread.
    ~TSession();
    TDatabase* FindDatabase(const QString& name) const;
    // The registered database of that name, else a new one (owned by `owner`,
    // registered) connected with its login; throws when it cannot connect.
    TDatabase* OpenDatabase(const QString& name, QObject* owner = nullptr);
    QList<TDatabase*> Databases() const { return FDatabases; }
    // The alias names and the names of open databases that are no alias.
    QStringList DatabaseNames() const;
    // Whether a name is an alias or an open database.
    void Register(TDatabase* db);
    void Unregister(TDatabase* db);

private:
    QList<TDatabase*> FDatabases;
};

// The session of the calling thread.
TSession& Session();
