/*
 * Caches prepared SQLite statements per connection, keyed by their SQL text. Use takes an idle
 * statement out of the set or prepares one, and the TUse it returns binds, steps and finally hands
 * the statement back. Closing the connection empties the set and clears its handle, after which
 * returned statements are finalized instead of kept.
 */
#include "core/repository/store/StoreStatements.h"
#include "core/common/db/SqlMonitor.h"
#include "platform/data/Connection.h"
#include "platform/data/EngineDialect.h"
#include "platform/data/SqliteFile.h"

#include <QSqlError>
#include <sqlite3.h>

void RaiseStoreSqliteError(sqlite3* db, const QString& context)
{
    RaiseSqlError(context, SqliteLastError(db));
}

TStoreStatements* TStoreStatements::Of(TCustomConnection* conn)
{
    if (auto* known = conn->findChild<TStoreStatements*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (known->FDb)
            return known;
        delete known;  // of a handle closed since
    }
    const TEngineDialect& dialect = conn->Dialect();
    if (dialect.NativeApi() != TNativeApi::Sqlite || dialect.HasLocalSql())
        return nullptr;
    sqlite3* db = SqliteHandle(conn->Db());
    return db ? new TStoreStatements(conn, db) : nullptr;
}

TStoreStatements::TStoreStatements(TCustomConnection* conn, sqlite3* db) : QObject(conn), FDb(db)
{
    // Gone with the handle: a reopened connection makes a new set.
    connect(conn, &TCustomConnection::Closing, this, &TStoreStatements::Finalize, Qt::DirectConnection);
}

TStoreStatements::~TStoreStatements()
{
    Finalize();
}

// Runs on closing and again from the destructor, where the emptied hash leaves nothing to do. The
// null handle tells Of to make a new set.
void TStoreStatements::Finalize()
{
    for (sqlite3_stmt* stmt : std::as_const(FIdle))
        sqlite3_finalize(stmt);
    FIdle.clear();
    FDb = nullptr;
}

TStoreStatements::TUse TStoreStatements::Use(const QString& sql, const QString& context)
{
    LogSql(sql);
    // Taking it out of the hash keeps two uses from sharing one statement and its cursor.
    sqlite3_stmt* stmt = FIdle.take(sql);
    if (!stmt && sqlite3_prepare16_v3(FDb, sql.utf16(), int(sql.size() * sizeof(QChar)), SQLITE_PREPARE_PERSISTENT, &stmt, nullptr)
                     != SQLITE_OK) {
        sqlite3_finalize(stmt);
        RaiseStoreSqliteError(FDb, context);
    }
    return TUse(*this, sql, stmt);
}

void TStoreStatements::GiveBack(const QString& sql, sqlite3_stmt* stmt)
{
    // A nested use of the same text prepares a second statement; the first one returned is kept
    // and the other is finalized.
    if (!FDb || FIdle.contains(sql))
        sqlite3_finalize(stmt);
    else
        FIdle.insert(sql, stmt);
}

TStoreStatements::TUse::TUse(TStoreStatements& owner, QString sql, sqlite3_stmt* stmt)
    : FOwner(&owner), FSql(std::move(sql)), FStmt(stmt)
{
}

TStoreStatements::TUse::~TUse()
{
    // The reset ends a read that was left before its last row; without it an idle statement could
    // keep the transaction open.
    sqlite3_reset(FStmt);
    sqlite3_clear_bindings(FStmt);
    if (FOwner)
        FOwner->GiveBack(FSql, FStmt);
    else
        sqlite3_finalize(FStmt);
}

void TStoreStatements::TUse::BindInt(int index, qint64 value)
{
    sqlite3_bind_int64(FStmt, index, value);
}

void TStoreStatements::TUse::BindText(int index, const QString& value)
{
    // SQLITE_TRANSIENT makes SQLite copy the text, so `value` may go before the step.
    sqlite3_bind_text16(FStmt, index, value.utf16(), int(value.size() * sizeof(QChar)), SQLITE_TRANSIENT);
}

bool TStoreStatements::TUse::Step(const QString& context)
{
    const int rc = sqlite3_step(FStmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    RaiseStoreSqliteError(sqlite3_db_handle(FStmt), context);
}
