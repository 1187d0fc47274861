#pragma once
#include <QMap>
#include <QObject>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QString>

class QSqlError;
class TEngineDialect;

// The engines a connection can run on.
enum class TEngineKind { Standard, Sqlite, Postgres, Odbc, Plugin };

// Connection parameters: the driver name (STANDARD, PARADOX, SQLITE, POSTGRESQL,
// ODBC) and the driver's keys (Path, Host, Port, Database, DSN, ConnectionString),
// compared without regard to case.
struct TConnectionParams {
    QString Driver;
    QMap<QString, QString> Keys;  // upper-cased key -> value
    QString Value(const QString& key) const { return Keys.value(key.toUpper()); }
    void Set(const QString& key, const QString& value) { Keys.insert(key.toUpper(), value); }
};

TEngineKind EngineOfDriver(const QString& driver);  // throws on an unknown driver
// The engine behind a Qt driver key (QSQLITE, QPSQL, QODBC); any other is a plugin.
TEngineKind EngineOfQtDriver(const QString& qtDriver);

// One open connection to an engine, made and used on the thread that created the
// object. A STANDARD connection is a folder of table files; its SQL runs on a
// connection that attaches the files a statement names.
class TCustomConnection : public QObject {
    Q_OBJECT
public:
    explicit TCustomConnection(QObject* owner = nullptr);
    ~TCustomConnection() override;

    bool Connected() const { return FConnected; }
    void Close();
    TEngineKind Engine() const { return FEngine; }
    bool IsSQLBased() const { return FEngine != TEngineKind::Standard; }
    // The folder of a STANDARD connection.
    const QString& LocalFolder() const { return FFolder; }
    // The open Qt connection (throws when not connected).
    QSqlDatabase& Db();
    // The name used in messages.
    virtual QString DisplayName() const = 0;

    // What differs between engines (for ODBC: the DBMS behind its driver), asked
    // instead of branching on the engine.
    const TEngineDialect& Dialect() const;

    // Runs a statement without result on the connection; throws with `context`.
    int ExecDirect(const QString& sql, const QString& context);

Q_SIGNALS:
    // The connection is about to close: datasets on it close first.
    void Closing();

protected:
    // Opens the engine for `params` with the login; throws Exception naming `what`.
    void OpenEngine(const TConnectionParams& params, const QString& user, const QString& password);
    // Opens a Qt connection on an already created driver (plugin routes).
    void OpenOnDriver(QSqlDatabase db, const QString& user, const QString& password);
    void SetEngine(TEngineKind engine) { FEngine = engine; }

private:
    QSqlDatabase FDb;
    QSqlDriver::DbmsType FDbms = QSqlDriver::UnknownDbms;  // told once the connection is open
    QString FConnName;
    QString FFolder;
    TEngineKind FEngine = TEngineKind::Sqlite;
    bool FConnected = false;
};

// A unique Qt connection name for this thread.
QString NewConnectionName(const QString& prefix);
// Raises the engine's error with our context message.
[[noreturn]] void RaiseSqlError(const QString& context, const QSqlError& error);
// Opens (and if `create`, makes) a SQLite file as a Qt connection of this thread.
QSqlDatabase OpenSqliteFile(const QString& path, bool create, const QString& what);
void CloseSqlite(QSqlDatabase& db);
