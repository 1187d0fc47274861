#pragma once
#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

class TDatabase;

// SQL on a STANDARD folder: statements run on one in-memory SQLite connection that
// attaches the table files a statement names (identifiers or quoted file names, with
// or without ".db"), so that unqualified names resolve to them. CREATE TABLE and
// DROP TABLE make and delete files. SQLite attaches at most 10 files to a
// connection; statements of open datasets keep theirs, so further connections
// are opened for the folder when one is full.
class TLocalSql {
public:
    static constexpr int MaxFiles = 10;
    explicit TLocalSql(TDatabase* database);
    ~TLocalSql();

    struct TPrepared {
        QString Sql;           // file names rewritten to table names
        QStringList Files;     // attached table names this statement holds
        bool Done = false;     // run here already (CREATE/DROP TABLE)
        QString UpdateTable;   // the table of a single-table select
        QSqlDatabase Db;       // the connection the statement runs on
        int Slot = -1;
    };
    // Attaches what the statement names and marks those files in use until Release.
    TPrepared Prepare(const QString& sql);
    void Release(int slot, const QStringList& files);
    // Lets go of an attached file (before it is deleted or renamed).
    void Detach(const QString& table);

private:
    struct TSlot {
        QSqlDatabase Db;
        QStringList Attached;        // in attach order
        QHash<QString, int> InUse;   // upper-cased table name -> statements holding it
    };
    int Attach(const QStringList& tables);
    void DetachFrom(TSlot& slot, const QString& table);
    bool CreateTable(const QString& sql);
    TDatabase* FDatabase;
    QList<TSlot> FSlots;
};
