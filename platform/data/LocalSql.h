#pragma once
#include <QHash>
#include <QString>
#include <QStringList>

class TDatabase;

// SQL on a STANDARD folder: statements run on one in-memory SQLite connection that
// attaches the table files a statement names (identifiers or quoted file names, with
// or without ".db"), so that unqualified names resolve to them. CREATE TABLE and
// DROP TABLE make and delete files. SQLite attaches at most 10 files at once.
class TLocalSql {
public:
    static constexpr int MaxFiles = 10;
    explicit TLocalSql(TDatabase* database);

    struct TPrepared {
        QString Sql;           // file names rewritten to table names
        QStringList Files;     // attached table names this statement holds
        bool Done = false;     // run here already (CREATE/DROP TABLE)
        QString UpdateTable;   // the table of a single-table select
    };
    // Attaches what the statement names and marks those files in use until Release.
    TPrepared Prepare(const QString& sql);
    void Release(const QStringList& files);
    // Lets go of an attached file (before it is deleted or renamed).
    void Detach(const QString& table);

private:
    void Attach(const QStringList& tables);
    bool CreateTable(const QString& sql);
    TDatabase* FDatabase;
    QStringList FAttached;        // in attach order
    QHash<QString, int> FInUse;   // upper-cased table name -> statements holding it
};
