#pragma once
#include <QObject>
#include <QSqlDatabase>
#include <QVariant>
#include <functional>
#include <memory>
#include <mutex>

class QThread;
struct sqlite3;
struct pg_cancel;

// Counts the rows of a select on a connection of its own, on a thread of its own:
// a big table's count takes the engine a second or more, and the window that asked
// goes on answering meanwhile. The connection is made again from the one the
// statement runs on: the same SQLite files, attached under the same names, opened
// only for reading; the same server with the same login. Going away stops the
// engine where it is and waits for the thread, so nothing outlives the object.
class TBackgroundCount : public QObject {
    Q_OBJECT
public:
    // Begins running `count` (a statement giving the number of rows) with its binds
    // on a connection made again from `db`; null for an engine whose connection is
    // not made again here (ODBC, plugins). On SQLite, given
    // `keys` (a statement that reads the same rows in the same order, giving only
    // their order's key, without binds), the rows are then walked through it, in
    // the same read of the files as the count, and the key of every `stride`-th
    // row is kept on the way (see Milestones).
    static std::unique_ptr<TBackgroundCount> Start(const QSqlDatabase& db, const QString& count,
                                                   const QVariantList& binds, const QString& keys = QString(),
                                                   qint64 stride = 0);
    ~TBackgroundCount() override;
    // Once marked: the keys of the rows at stride - 1, 2 * stride - 1, and so on.
    QList<QVariantList> Milestones() const;
    qint64 Stride() const { return FStride; }

Q_SIGNALS:
    // On the thread that began the count.
    void Counted(qint64 rows);
    // After Counted, when keys were given: the milestones are there.
    void Marked();
    // The statement could not be counted on a connection of its own (it reads a
    // table only its own connection holds, say); the caller counts it there.
    void Failed();

private:
    TBackgroundCount() = default;
    void Run();
    QSqlDatabase Open(const QString& name);
    qint64 Count(QSqlDatabase& db);
    bool Walk(QSqlDatabase& db, qint64 rows);
    // Posts a call of `tell` to this object's thread unless stopped meanwhile.
    void Tell(std::function<void()> tell);
    void Stop();

    QString FDriver;
    QString FSourceName;                                 // a server connection, cloned
    QList<std::pair<QString, QString>> FFiles;           // SQLite: schema name, file
    QString FSql;
    QVariantList FBinds;
    QString FKeys;
    qint64 FStride = 0;
    QList<QVariantList> FMilestones;  // written by the counting thread until it ends
    QThread* FThread = nullptr;
    // What stops the statement under way, set by the counting thread while its
    // connection is open.
    mutable std::mutex FLock;
    bool FStopped = false;
    sqlite3* FSqlite = nullptr;
    pg_cancel* FPgCancel = nullptr;
};
