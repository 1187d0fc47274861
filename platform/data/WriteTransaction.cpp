/*
 * Groups writes into a transaction governed by FHeld, which is set only after the begin has
 * succeeded; without it Commit and the destructor do nothing.
 */
#include "platform/data/WriteTransaction.h"
#include "platform/data/Connection.h"
#include "platform/data/EngineDialect.h"
#include "platform/data/SqliteFile.h"

#include <QSqlError>

TWriteTransaction::TWriteTransaction(TCustomConnection* conn, const QString& table) : FTable(table)
{
    const TEngineDialect& dialect = conn->Dialect();
    if (dialect.HasTableFiles())
        return;
    FDb = conn->Db();
    FSqlite = dialect.NativeApi() == TNativeApi::Sqlite;
    if (FSqlite)
        BeginSqliteWrite(FDb, FTable);
    else if (!FDb.transaction())
        RaiseSqlError(QStringLiteral("修改表 [%1] 时出错").arg(FTable), FDb.lastError());
    FHeld = true;
}

TWriteTransaction::~TWriteTransaction()
{
    if (FHeld)
        Rollback();
}

void TWriteTransaction::Commit()
{
    if (!FHeld)
        return;
    // Cleared first, so that a commit that throws is not followed by a rollback from the
    // destructor.
    FHeld = false;
    if (FSqlite) {
        CommitSqliteWrite(FDb, FTable);
    } else if (!FDb.commit()) {
        // Copied before the rollback, which can put its own error in place of this one.
        const QSqlError error = FDb.lastError();
        FDb.rollback();
        RaiseSqlError(QStringLiteral("修改表 [%1] 时出错").arg(FTable), error);
    }
}

void TWriteTransaction::Rollback()
{
    FHeld = false;
    if (FSqlite)
        RollbackSqliteWrite(FDb);
    else
        FDb.rollback();
}
