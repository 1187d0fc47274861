#pragma once
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

struct sqlite3;
struct sqlite3_stmt;
class TCustomConnection;

// The repository's statements on a SQLite file, each prepared once per connection
// and used again from then on: a load or a name's look-up then costs the engine's
// step, not a parse and a plan each time. The set is a child of the connection and
// finalizes its statements when the connection closes, before the engine's handle
// goes with it.
class TStoreStatements final : public QObject {
    Q_OBJECT
public:
    // The set of the connection, made on its first use; nullptr where the
    // connection is not a SQLite file of Qt's driver (a local table folder runs its
    // statements through its own SQL, a server through the driver).
    static TStoreStatements* Of(TCustomConnection* conn);
    ~TStoreStatements() override;

    // A prepared statement in use: reset, its bindings cleared and handed back to
    // the set when the use ends. While it has a row it holds the connection's read
    // transaction, so what else is read meanwhile on the connection (a value by
    // sqlite3_blob_open) is of the same state of the file.
    class TUse {
    public:
        TUse(TStoreStatements& owner, QString sql, sqlite3_stmt* stmt);
        ~TUse();
        TUse(const TUse&) = delete;
        TUse& operator=(const TUse&) = delete;
        sqlite3_stmt* Stmt() const { return FStmt; }
        void BindInt(int index, qint64 value);
        void BindText(int index, const QString& value);
        // Steps on; false at the end. Throws the engine's error under `context`.
        bool Step(const QString& context);

    private:
        QPointer<TStoreStatements> FOwner;
        QString FSql;
        sqlite3_stmt* FStmt;
    };
    // The statement of that text (logged for the SQL monitor as it runs); throws
    // under `context` when the engine refuses it.
    TUse Use(const QString& sql, const QString& context);
    sqlite3* Handle() const { return FDb; }

private:
    TStoreStatements(TCustomConnection* conn, sqlite3* db);
    void Finalize();
    void GiveBack(const QString& sql, sqlite3_stmt* stmt);
    sqlite3* FDb;
    // Statements not in use, by their text. One in use is out of the set, so a
    // second use of the same text meanwhile prepares one of its own.
    QHash<QString, sqlite3_stmt*> FIdle;
};

// Raises the engine's last error on the handle under `context`.
[[noreturn]] void RaiseStoreSqliteError(sqlite3* db, const QString& context);
