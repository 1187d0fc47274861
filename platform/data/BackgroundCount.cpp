/*
 * Runs a counting statement on a worker thread over a connection of its own and reports by calls
 * queued to the object's thread. Start copies what the worker needs before the thread begins; Run
 * then opens the connection, counts, may walk the keys in the same transaction, and takes
 * everything down again. FLock covers what both threads touch meanwhile: the stop flag, the engine
 * handles and the milestones. The destructor stops the statement and waits, so the worker can use
 * the object through a plain pointer.
 */
#include "platform/data/BackgroundCount.h"
#include "platform/data/Connection.h"
#include "platform/data/SqlDialect.h"
#include "platform/data/SqliteFile.h"

#include <QSqlDriver>
#include <QSqlQuery>
#include <QThread>
#include <libpq-fe.h>
#include <sqlite3.h>

namespace {
// The schemas of a SQLite connection and their files; the main one of a connection
// in memory has no file.
QList<std::pair<QString, QString>> SchemaFiles(sqlite3* db)
{
    QList<std::pair<QString, QString>> files;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA database_list", -1, &stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return files;
    }
    // Each row holds a sequence number, the schema name and the file, hence columns 1 and 2. The
    // temp schema is left out because it belongs to its own connection and can't be attached to
    // another.
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        const QString name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1)));
        const QString file = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2)));
        if (name != QLatin1String("temp"))
            files.append({name, file});
    }
    sqlite3_finalize(stmt);
    return files;
}
}  // namespace

std::unique_ptr<TBackgroundCount> TBackgroundCount::Start(const QSqlDatabase& db, const QString& sql,
                                                          const QVariantList& binds, const QString& keys, qint64 stride)
{
    std::unique_ptr<TBackgroundCount> count(new TBackgroundCount);
    count->FDriver = db.driverName();
    if (sqlite3* handle = SqliteHandle(db)) {
        count->FFiles = SchemaFiles(handle);
        if (count->FFiles.isEmpty())
            return nullptr;
        // Both are needed: an empty FKeys is how Run knows not to walk, and Walk divides by
        // FStride, which must not be zero.
        if (stride > 0 && !keys.isEmpty()) {
            count->FKeys = keys;
            count->FStride = stride;
        }
    } else if (count->FDriver == QLatin1String("QPSQL")) {
        // Only the name is kept. The clone is made in Open, on the worker, because a QSqlDatabase
        // may be used only by the thread that created it.
        count->FSourceName = db.connectionName();
    } else {
        return nullptr;
    }
    count->FSql = sql;
    count->FBinds = binds;
    // The fields above are set before the thread starts, so the worker reads them without the
    // lock.
    count->FThread = QThread::create([c = count.get()] { c->Run(); });
    count->FThread->start(QThread::LowPriority);
    return count;
}

TBackgroundCount::~TBackgroundCount()
{
    // Stop comes first so that the wait doesn't last as long as the whole statement; the thread
    // must have ended before it is deleted.
    Stop();
    FThread->wait();
    delete FThread;
}

void TBackgroundCount::Stop()
{
    // Held through the calls below, so Run can't clear a handle and close its connection between
    // the test and the use. With no handle set yet, FStopped alone makes Count give up.
    const std::lock_guard<std::mutex> hold(FLock);
    FStopped = true;
    if (FSqlite)
        sqlite3_interrupt(FSqlite);
    if (FPgCancel) {
        char error[256];
        PQcancel(FPgCancel, error, int(sizeof error));
    }
}

// Failure is told by returning a connection that isn't open, which Count turns into -1.
QSqlDatabase TBackgroundCount::Open(const QString& name)
{
    if (!FSourceName.isEmpty()) {
        QSqlDatabase db = QSqlDatabase::cloneDatabase(FSourceName, name);
        if (!db.open())
            return db;
        const QVariant handle = db.driver()->handle();
        // The variant holds the PGconn pointer itself, so its data is a pointer to that pointer.
        // The cancel object is separate from the connection and may be used from another thread
        // while a query runs.
        if (auto* conn = handle.isValid() ? *static_cast<PGconn* const*>(handle.constData()) : nullptr) {
            const std::lock_guard<std::mutex> hold(FLock);
            FPgCancel = PQgetCancel(conn);
        }
        return db;
    }
    // Only read here: the files' own connections write them.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    const QString main = FFiles.first().first == QLatin1String("main") ? FFiles.first().second : QString();
    // A main schema without a file becomes a new, empty database in memory, which serves only to
    // attach the others. It can't be opened read-only, so that option goes with a real file.
    db.setDatabaseName(main.isEmpty() ? QStringLiteral(":memory:") : main);
    db.setConnectOptions(main.isEmpty() ? QString() : QStringLiteral("QSQLITE_OPEN_READONLY"));
    if (!db.open())
        return db;
    for (const auto& [schema, file] : std::as_const(FFiles)) {
        if (schema == QLatin1String("main"))
            continue;
        QSqlQuery attach(db);
        // The same schema names let the statement's qualified table names resolve as on the source
        // connection.
        attach.prepare(QStringLiteral("ATTACH DATABASE ? AS %1").arg(SqlDialect::QuoteSqlite(schema)));
        attach.addBindValue(file);
        if (!attach.exec()) {
            db.close();
            return db;
        }
    }
    // Published last, when all files are attached; from here on Stop can interrupt the engine.
    const std::lock_guard<std::mutex> hold(FLock);
    FSqlite = SqliteHandle(db);
    return db;
}

QList<QVariantList> TBackgroundCount::Milestones() const
{
    const std::lock_guard<std::mutex> hold(FLock);
    return FMilestones;
}

// Gives -1 for each way of having no count: stopped, not open, refused by the engine, interrupted,
// or no row returned.
qint64 TBackgroundCount::Count(QSqlDatabase& db)
{
    {
        const std::lock_guard<std::mutex> hold(FLock);
        if (FStopped || !db.isOpen())
            return -1;
    }
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(FSql))
        return -1;
    for (int i = 0; i < FBinds.size(); ++i)
        q.bindValue(i, FBinds[i]);
    if (!q.exec() || !q.next())
        return -1;
    return q.value(0).toLongLong();
}

// Steps through the keys straight on the engine: a value is made only for every
// stride-th row. The walk must meet as many rows as were counted.
bool TBackgroundCount::Walk(QSqlDatabase& db, qint64 counted)
{
    sqlite3* handle = SqliteHandle(db);
    sqlite3_stmt* stmt = nullptr;
    const QString& sql = FKeys;
    // The length is in bytes, two for each UTF-16 unit.
    if (sqlite3_prepare16_v2(handle, sql.utf16(), int(sql.size() * sizeof(QChar)), &stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return false;
    }
    QList<QVariantList> milestones;
    qint64 rows = 0;
    int step;
    while ((step = sqlite3_step(stmt)) == SQLITE_ROW) {
        // With a stride of 100 and 250 rows, the keys of the 100th and 200th rows are kept, at
        // positions 99 and 199 counting from zero; the last 50 rows add none.
        if (++rows % FStride != 0)
            continue;
        QVariantList key;
        for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
            switch (sqlite3_column_type(stmt, c)) {
            case SQLITE_INTEGER:
                key << QVariant(qint64(sqlite3_column_int64(stmt, c)));
                break;
            case SQLITE_FLOAT:
                key << QVariant(sqlite3_column_double(stmt, c));
                break;
            case SQLITE_NULL:
                key << QVariant();
                break;
            default:
                // The byte count is halved to give QChars: 10 bytes make 5. An explicit length
                // keeps text that contains a zero character whole.
                key << QVariant(QString(static_cast<const QChar*>(sqlite3_column_text16(stmt, c)),
                                        sqlite3_column_bytes16(stmt, c) / qsizetype(sizeof(QChar))));
            }
        }
        milestones << key;
    }
    sqlite3_finalize(stmt);
    // An interrupted walk ends with another code than SQLITE_DONE. A differing number of rows
    // means the keys don't line up with the counted rows, so the milestones would point to wrong
    // places.
    if (step != SQLITE_DONE || rows != counted)
        return false;
    // Handed over in one move, so Milestones() returns either nothing or the full list.
    const std::lock_guard<std::mutex> hold(FLock);
    FMilestones = std::move(milestones);
    return true;
}

void TBackgroundCount::Tell(std::function<void()> tell)
{
    // Testing and posting under one lock means nothing is posted once Stop has returned. A call
    // still queued when the object dies is dropped with it.
    const std::lock_guard<std::mutex> hold(FLock);
    if (!FStopped)
        QMetaObject::invokeMethod(this, std::move(tell), Qt::QueuedConnection);
}

void TBackgroundCount::Run()
{
    const QString name = NewConnectionName(QStringLiteral("count"));
    {
        // This scope ends before removeDatabase, which needs the last QSqlDatabase on the name to
        // be gone.
        QSqlDatabase db = Open(name);
        // The count and the walk read one state of the files, whatever other
        // connections write meanwhile.
        const bool walks = !FKeys.isEmpty() && db.isOpen() && db.transaction();
        const qint64 rows = Count(db);
        // Told before the walk, so the total arrives without waiting for the milestones. After a
        // stop the count is -1 too, but Tell then drops the failure.
        if (rows >= 0)
            Tell([this, rows] { Q_EMIT Counted(rows); });
        else
            Tell([this] { Q_EMIT Failed(); });
        if (walks && rows >= 0 && Walk(db, rows))
            Tell([this] { Q_EMIT Marked(); });
        // The transaction only held a steady view for reading, so there is nothing to commit.
        if (walks)
            db.rollback();
        {
            // The handles are withdrawn under the lock before the connection closes; otherwise
            // Stop could interrupt an engine handle already freed.
            const std::lock_guard<std::mutex> hold(FLock);
            FSqlite = nullptr;
            if (FPgCancel)
                PQfreeCancel(std::exchange(FPgCancel, nullptr));
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}
