#pragma once
#include <QSqlDatabase>
#include <QString>

class TCustomConnection;

// Several writes on one connection as one transaction, rolled back unless
// committed. On SQLite it takes the write lock at once (waiting within the busy
// timeout for another writer), so that what is read inside stays true until the
// commit. A folder of table files has no transaction over several tables: there
// nothing is begun, each write is a transaction of its own, and Held() says so.
class TWriteTransaction {
public:
    // `table` names what is written in messages.
    TWriteTransaction(TCustomConnection* conn, const QString& table);
    ~TWriteTransaction();
    TWriteTransaction(const TWriteTransaction&) = delete;
    TWriteTransaction& operator=(const TWriteTransaction&) = delete;

    bool Held() const { return FHeld; }
    void Commit();

private:
    void Rollback();
    QSqlDatabase FDb;
    QString FTable;
    bool FSqlite = false;
    bool FHeld = false;
};
