/*
 * Opens SQLite files as Qt connections and goes past Qt to the engine's own handle for lock
 * waiting, error codes and closing without a checkpoint. A write runs from its begin to a commit,
 * or to a rollback when a step between them fails. An open file carries the device and inode found
 * at opening, and closing compares them with what the path names by then.
 */
#include "platform/data/SqliteFile.h"
#include "platform/data/Connection.h"
#include "platform/base/Exception.h"

#include <QDir>
#include <QFile>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <sqlite3.h>
#include <sys/stat.h>

std::optional<TFileIdentity> TFileIdentity::Of(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return TFileIdentity{quint64(st.st_dev), quint64(st.st_ino)};
}

void SetNoCheckpointOnClose(const QSqlDatabase& db, bool on)
{
    if (sqlite3* h = SqliteHandle(db))
        sqlite3_db_config(h, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, on ? 1 : 0, nullptr);
}

sqlite3* SqliteHandle(const QSqlDatabase& db)
{
    if (!db.isValid() || !db.driver())
        return nullptr;
    // The type name tells which driver made the handle; the cast below holds for that type alone,
    // and a driver with another handle gives null.
    const QVariant handle = db.driver()->handle();
    return qstrcmp(handle.typeName(), "sqlite3*") == 0 ? *static_cast<sqlite3* const*>(handle.constData()) : nullptr;
}

QSqlError SqliteLastError(sqlite3* db)
{
    return QSqlError(QString(), QString::fromUtf8(sqlite3_errmsg(db)), QSqlError::StatementError,
                     QString::number(sqlite3_extended_errcode(db)));
}

void SetSqliteBusyWait(const QSqlDatabase& db)
{
    if (sqlite3* h = SqliteHandle(db))
        sqlite3_busy_handler(h, [](void*, int count) {
            // count is the number of earlier calls for the same lock: with a limit of 2000, calls
            // 0 to 1999 each sleep and try again, and the next returns 0, which fails the
            // statement as busy.
            if (count >= SqliteBusyTimeoutMs)
                return 0;
            sqlite3_sleep(1);
            return 1;
        }, nullptr);
}

void BeginSqliteWrite(QSqlDatabase& db, const QString& table, const QString& mainTable)
{
    QSqlQuery q(db);
    // A statement that writes nothing still takes the write lock of its file.
    const bool ok = mainTable.isEmpty()
        ? q.exec(QStringLiteral("BEGIN IMMEDIATE"))
        : q.exec(QStringLiteral("BEGIN")) && q.exec(QStringLiteral("DELETE FROM main.%1 WHERE 0").arg(mainTable));
    if (ok)
        return;
    const QSqlError err = q.lastError();
    RollbackSqliteWrite(db);
    // The low byte is the primary code: SQLITE_BUSY_SNAPSHOT, 517, gives 517 & 255 = 5,
    // SQLITE_BUSY.
    const int code = err.nativeErrorCode().toInt() & 0xff;
    if (code == SQLITE_BUSY || code == SQLITE_LOCKED)
        throw Exception(QStringLiteral("表 [%1] 正被另一用户使用,请稍后再试.").arg(table));
    RaiseSqlError(QStringLiteral("修改表 [%1] 时出错").arg(table), err);
}

void CommitSqliteWrite(QSqlDatabase& db, const QString& table)
{
    QSqlQuery q(db);
    // A commit that fails may leave the transaction open; it is not ended here, so the caller has
    // to roll back.
    if (!q.exec(QStringLiteral("COMMIT")))
        RaiseSqlError(QStringLiteral("修改表 [%1] 时出错").arg(table), q.lastError());
}

void RollbackSqliteWrite(QSqlDatabase& db)
{
    // Autocommit is off only inside a transaction. A BEGIN that failed, or an error on which the
    // engine rolled back by itself, leaves nothing to end, and ROLLBACK would then be an error.
    if (sqlite3* h = SqliteHandle(db); h && !sqlite3_get_autocommit(h))
        QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
}

TSqliteFile::TSqliteFile(const QString& path, TOpen mode, const QString& what)
    : FPath(path)
{
    // The file is known by what it was before and after the opening: a rename in
    // between makes them differ, and the opening is tried again.
    for (int attempt = 0;; ++attempt) {
        const auto before = TFileIdentity::Of(path);
        FDb = OpenSqliteFile(path, mode == Create, what);
        FIdentity = TFileIdentity::Of(path);
        if (!before || before == FIdentity)
            return;
        CloseSqlite(FDb);
        if (attempt == 5)
            throw Exception(QStringLiteral("不能打开%1 [%2],它正被另一用户替换.").arg(what, QDir::toNativeSeparators(path)));
    }
}

TSqliteFile::~TSqliteFile()
{
    Close();
}

TSqliteFile::TSqliteFile(TSqliteFile&& other) noexcept
    : FDb(std::move(other.FDb)), FPath(std::move(other.FPath)), FIdentity(other.FIdentity)
{
    // With an invalid database the emptied object's Close returns at once and leaves the moved
    // connection alone.
    other.FDb = QSqlDatabase();
}

TSqliteFile& TSqliteFile::operator=(TSqliteFile&& other) noexcept
{
    if (this != &other) {
        Close();
        FDb = std::move(other.FDb);
        other.FDb = QSqlDatabase();
        FPath = std::move(other.FPath);
        FIdentity = other.FIdentity;
    }
    return *this;
}

bool TSqliteFile::IsCurrent() const
{
    return FIdentity && TFileIdentity::Of(FPath) == FIdentity;
}

void TSqliteFile::Checkpoint()
{
    QSqlQuery(FDb).exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
}

void TSqliteFile::Close()
{
    if (!FDb.isValid())
        return;
    if (!IsCurrent())
        SetNoCheckpointOnClose(FDb, true);
    CloseSqlite(FDb);
}
