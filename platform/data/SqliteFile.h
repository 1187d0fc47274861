#pragma once
#include <QSqlDatabase>
#include <QString>

#include <optional>

class QSqlError;
struct sqlite3;

// Which file a path names at one moment: a rename over the path changes it.
struct TFileIdentity {
    quint64 Device = 0, Inode = 0;
    static std::optional<TFileIdentity> Of(const QString& path);
    bool operator==(const TFileIdentity&) const = default;
};

// Lets a connection close or detach files without folding their write-ahead log
// into them (a file whose name another file has taken since).
void SetNoCheckpointOnClose(const QSqlDatabase& db, bool on);

// The engine handle of a connection of Qt's own SQLite driver; null for any other.
sqlite3* SqliteHandle(const QSqlDatabase& db);

// The engine's last error on a handle, in the form the driver reports errors.
QSqlError SqliteLastError(sqlite3* db);

// How long a writer waits for another writer's lock before it gives up.
constexpr int SqliteBusyTimeoutMs = 2000;

// Makes a connection wait for another writer's lock by trying again every
// millisecond up to the busy timeout: the engine's own waiting sleeps longer and
// longer, and a writer that posts row after row would then never let it in.
void SetSqliteBusyWait(const QSqlDatabase& db);

// Begins a write transaction at once (on every attached file, or on the main
// file's table `mainTable` only), waiting within the busy timeout for another
// writer; a table still locked then is refused with
// "表 [table] 正被另一用户使用,请稍后再试.".
void BeginSqliteWrite(QSqlDatabase& db, const QString& table, const QString& mainTable = QString());
void CommitSqliteWrite(QSqlDatabase& db, const QString& table);
void RollbackSqliteWrite(QSqlDatabase& db);

// One SQLite file opened as a Qt connection of this thread, closed with the object.
// It remembers which file (device and inode) it opened, so that a writer can tell
// that the name has since gone to another file (a table rebuilt and renamed into
// place by another process): such a connection must not write, and it closes
// without folding the write-ahead log, which the file now under the name shares,
// into the file it still holds.
class TSqliteFile {
public:
    enum TOpen { OpenExisting, Create };
    TSqliteFile() = default;
    // Throws naming `what` and the path when the file cannot be opened.
    TSqliteFile(const QString& path, TOpen mode, const QString& what);
    ~TSqliteFile();
    TSqliteFile(TSqliteFile&& other) noexcept;
    TSqliteFile& operator=(TSqliteFile&& other) noexcept;
    TSqliteFile(const TSqliteFile&) = delete;
    TSqliteFile& operator=(const TSqliteFile&) = delete;

    bool IsOpen() const { return FDb.isValid(); }
    QSqlDatabase& Db() { return FDb; }
    sqlite3* Handle() const { return SqliteHandle(FDb); }
    const QString& Path() const { return FPath; }
    const std::optional<TFileIdentity>& Identity() const { return FIdentity; }
    // Whether the path still names the file this connection holds.
    bool IsCurrent() const;
    // Folds the write-ahead log into the file, so that the file alone holds every
    // committed row (for copying its bytes).
    void Checkpoint();
    void Close();

private:
    QSqlDatabase FDb;
    QString FPath;
    std::optional<TFileIdentity> FIdentity;
};
