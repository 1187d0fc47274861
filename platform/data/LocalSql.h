#pragma once
#include "platform/data/SqliteFile.h"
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
    // Whether the attached files of a statement are still the files their names
    // name (another process may have replaced one).
    bool FilesCurrent(int slot, const QStringList& files) const;
    // Runs a statement that changes tables as one write transaction over its files,
    // after taking the files again that another process replaced; returns the
    // number of rows it changed.
    int ExecWrite(const QString& sql, const QVariantList& binds);

private:
    struct TSlot {
        QSqlDatabase Db;
        QStringList Attached;        // in attach order
        QHash<QString, int> InUse;   // upper-cased table name -> statements holding it
        QHash<QString, TFileIdentity> Files;  // upper-cased table name -> the file attached
    };
    int Attach(const QStringList& tables);
    void DetachFrom(TSlot& slot, const QString& table);
    bool CreateTable(const QString& sql);
    TDatabase* FDatabase;
    QList<TSlot> FSlots;
};
