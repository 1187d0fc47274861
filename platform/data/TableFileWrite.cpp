/*
 * Runs a write transaction on a table's SQLite file and can fill that file from an attached work
 * file without replacing the file itself. The constructor opens, attaches when asked, locks, and
 * keeps the file only if it is still current. ReplaceWithWork needs the work file attached there,
 * and its changes last only once Commit has run; otherwise the destructor undoes them. SettleLog
 * goes through a connection of its own.
 */
#include "platform/data/TableFileWrite.h"
#include "platform/data/Connection.h"
#include "platform/data/FaultPoint.h"
#include "platform/data/LocalTableFile.h"
#include "platform/data/SqlDialect.h"
#include "platform/base/Exception.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <sqlite3.h>

using SqlDialect::QuoteSqlite;

namespace {
const QString WorkSchema = QStringLiteral("qm_work");
}

TTableFileWrite::TTableFileWrite(const QString& folder, const QString& tableName, const QString& work)
    : FTable(LocalTableFile::BaseName(tableName))
{
    // A file replaced between the opening and the lock is opened again.
    for (int attempt = 0;; ++attempt) {
        FFile = LocalTableFile::Open(folder, tableName);
        if (!work.isEmpty()) {
            QSqlQuery q(FFile.Db());
            q.prepare(QStringLiteral("ATTACH DATABASE ? AS %1").arg(WorkSchema));
            q.addBindValue(work);
            if (!q.exec())
                RaiseSqlError(QStringLiteral("不能打开工作文件 [%1]").arg(work), q.lastError());
            FAttached = true;
        }
        // Locking the table's file only: the work file is still being written.
        BeginSqliteWrite(FFile.Db(), FTable, FAttached ? QuoteSqlite(LocalTableFile::BaseName(QFileInfo(FFile.Path()).fileName())) : QString());
        if (FFile.IsCurrent())
            break;
        RollbackSqliteWrite(FFile.Db());
        // Attempts run from 0, so the sixth file found replaced ends the retries, with its
        // transaction already rolled back.
        if (attempt == 5)
            throw Exception(QStringLiteral("表 [%1] 正被另一用户使用,请稍后再试.").arg(FTable));
    }
    FOpen = true;
}

TTableFileWrite::~TTableFileWrite()
{
    if (FOpen)
        RollbackSqliteWrite(FFile.Db());
}

void TTableFileWrite::Commit()
{
    // Should this throw, FOpen stays true and the destructor still rolls back.
    CommitSqliteWrite(FFile.Db(), FTable);
    FOpen = false;
}

void TTableFileWrite::ReplaceWithWork()
{
    QSqlDatabase& db = FFile.Db();
    const QString context = QStringLiteral("替换表 [%1] 时出错").arg(FTable);
    QSqlQuery q(db);
    q.setForwardOnly(true);
    const auto run = [&](const QString& sql) {
        if (!q.exec(sql))
            RaiseSqlError(context, q.lastError());
    };
    QStringList oldTables, tables, later;
    QList<QStringList> created;  // per table of the work file: name, CREATE statement
    run(QStringLiteral("SELECT name FROM main.sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%'"));
    while (q.next())
        oldTables << q.value(0).toString();
    // Indexes SQLite makes itself for UNIQUE or PRIMARY KEY have a null sql and come back with
    // their CREATE TABLE.
    run(QStringLiteral("SELECT type, name, sql FROM %1.sqlite_master WHERE sql IS NOT NULL AND name NOT LIKE 'sqlite%' ORDER BY rowid").arg(WorkSchema));
    while (q.next()) {
        if (q.value(0).toString() == u"table")
            created.append({q.value(1).toString(), q.value(2).toString()});
        else
            later << q.value(2).toString();  // indexes and triggers, once the rows are in
    }
    // The names were collected first because run reuses q, which would end a listing still being
    // read. A dropped table takes its indexes and triggers along.
    for (const QString& t : oldTables)
        run(QStringLiteral("DROP TABLE main.%1").arg(QuoteSqlite(t)));
    for (const QStringList& t : created) {
        run(t[1]);
        // Every row keeps its rowid (a column that is the rowid carries it itself).
        QStringList cols;
        int keys = 0;
        bool rowidColumn = false;
        QSqlQuery info(db);
        info.exec(QStringLiteral("PRAGMA %1.table_info(%2)").arg(WorkSchema, QuoteSqlite(t[0])));
        while (info.next()) {
            cols << QuoteSqlite(info.value(1).toString());
            keys += info.value(5).toInt() > 0 ? 1 : 0;
            rowidColumn |= info.value(5).toInt() == 1 && info.value(2).toString().compare(QStringLiteral("INTEGER"), Qt::CaseInsensitive) == 0;
        }
        // An id INTEGER PRIMARY KEY gives keys 1 and carries the rowid; a key over an INTEGER and
        // a second column gives keys 2, so rowid is copied by name.
        if (!(rowidColumn && keys == 1))
            cols.prepend(QStringLiteral("rowid"));
        run(QStringLiteral("INSERT INTO main.%1 (%2) SELECT %2 FROM %3.%1").arg(QuoteSqlite(t[0]), cols.join(u','), WorkSchema));
    }
    // Triggers created earlier would fire on the inserts above.
    for (const QString& sql : later)
        run(sql);
    FaultPoint("content-replaced");
}

void TTableFileWrite::SettleLog()
{
    // The checkpoint runs on a second connection: the one holding the lock is in a
    // transaction and may not checkpoint.
    TSqliteFile other(FFile.Path(), TSqliteFile::OpenExisting, QStringLiteral("表文件"));
    const QDeadlineTimer deadline(SqliteBusyTimeoutMs);
    for (;;) {
        int logged = 0, done = 0;
        const int rc = sqlite3_wal_checkpoint_v2(other.Handle(), "main", SQLITE_CHECKPOINT_PASSIVE, &logged, &done);
        // A passive checkpoint does not wait for readers, hence the loop: 12 pages logged and 9
        // done means another try, 12 and 12 the end. Without a write-ahead log the count is -1.
        if (rc == SQLITE_OK && (logged <= 0 || done == logged))
            return;
        if (deadline.hasExpired())
            throw Exception(QStringLiteral("表 [%1] 正被另一用户使用,请稍后再试.").arg(FTable));
        QThread::msleep(10);
    }
}
