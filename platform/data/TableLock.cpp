#include "platform/data/TableLock.h"
#include "platform/data/Connection.h"

#include <QFile>
#include <QPointer>
#include <QSqlError>
#include <QSqlQuery>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// Beside the file, under a name of its own that no reader of the file looks at.
const QString LockSuffix = QStringLiteral("-qmlock");

class TFileLock final : public TTableLock {
public:
    explicit TFileLock(int fd) : FFd(fd) {}
    ~TFileLock() override { ::close(FFd); }  // closing lets go

private:
    int FFd;
};

// The program's key space of PostgreSQL's two-number advisory locks, and a table's
// key in it: the same in every process (a hash of Qt's own is seeded per process).
constexpr int AdvisorySpace = 0x514D;

int AdvisoryKey(const QString& table)
{
    quint32 hash = 2166136261u;
    for (const char c : table.toUpper().toUtf8()) {
        hash ^= quint8(c);
        hash *= 16777619u;
    }
    return int(hash);
}

class TAdvisoryLock final : public TTableLock {
public:
    TAdvisoryLock(TCustomConnection* conn, int key, bool shared) : FConn(conn), FKey(key), FShared(shared) {}
    ~TAdvisoryLock() override
    {
        // A connection closed meanwhile took the lock with its session.
        if (!FConn || !FConn->Connected())
            return;
        QSqlQuery q(FConn->Db());
        q.exec(QStringLiteral("select %1(%2, %3)")
                   .arg(FShared ? QStringLiteral("pg_advisory_unlock_shared") : QStringLiteral("pg_advisory_unlock"))
                   .arg(AdvisorySpace)
                   .arg(FKey));
    }

private:
    QPointer<TCustomConnection> FConn;
    int FKey;
    bool FShared;
};

} // namespace

std::unique_ptr<TTableLock> TTableLock::OnFile(const QString& file, TMode mode)
{
    if (file.isEmpty())
        return nullptr;
    // Another user may have made the lock file, readable only for this one: a read
    // takes the lock as well.
    const QByteArray path = QFile::encodeName(file + LockSuffix);
    int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    const int op = mode == Shared ? LOCK_SH : LOCK_EX | LOCK_NB;
    int rc;
    while ((rc = ::flock(fd, op)) != 0 && errno == EINTR) {
    }
    if (rc != 0) {
        ::close(fd);
        return nullptr;
    }
    return std::make_unique<TFileLock>(fd);
}

std::unique_ptr<TTableLock> TTableLock::Advisory(TCustomConnection* conn, const QString& table, TMode mode)
{
    const int key = AdvisoryKey(table);
    QSqlQuery q(conn->Db());
    const QString function = mode == Shared ? QStringLiteral("pg_advisory_lock_shared") : QStringLiteral("pg_try_advisory_lock");
    if (!q.exec(QStringLiteral("select %1(%2, %3)").arg(function).arg(AdvisorySpace).arg(key)))
        RaiseSqlError(QStringLiteral("锁定表 [%1] 时出错").arg(table), q.lastError());
    if (mode == TryExclusive && !(q.next() && q.value(0).toBool()))
        return nullptr;
    return std::make_unique<TAdvisoryLock>(conn, key, mode == Shared);
}
