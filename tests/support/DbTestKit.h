#pragma once
#include "support/TestPg.h"
#include "support/TestProgramFolder.h"
#include <QString>
#include <QStringList>
#include <memory>

class TOptionSet;

// A private program folder with the options store on its "Config.ini", and no
// database left open from an earlier case. Every database test makes one.
class TDbTestFolder {
public:
    TDbTestFolder();
    ~TDbTestFolder();
    TTestProgramFolder Folder;
    QString Path(const QString& relative) const { return Folder.File(relative); }
    // A new folder below the program folder.
    QString MakeFolder(const QString& name) const;
    void SetOption(const QString& section, const QString& key, const QString& value);

private:
    std::unique_ptr<TOptionSet> FOptions;
};

// Frees every database object of the session.
void CloseAllDatabases();

void AddStandardAlias(const QString& name, const QString& folder);
void AddSqliteAlias(const QString& name, const QString& file);
void AddPgAlias(const QString& name, const TTestPg& pg, const QString& database);
// An alias through ODBC on a SQLite file of its own (the SQLite3 driver the PostgreSQL
// fixture registers).
void AddOdbcSqliteAlias(const QString& name, const QString& file);
// A driver file naming Qt's PostgreSQL driver and a connection file with "PGDBX" on
// the test server, both in the folder.
void WriteDbExpressFiles(const TDbTestFolder& folder, const TTestPg& pg);

// A row of the program folder's QM__DATABASE.
void AddDatabaseMapping(const QString& pattern, const QString& displayName, const QString& user,
                        const QString& password, int engine = 0, const QString& dbExpress = QString(),
                        const QString& ado = QString());

// A PostgreSQL database of its own for one case, dropped afterwards.
class TPgScratchDatabase {
public:
    explicit TPgScratchDatabase(const TTestPg& pg);
    ~TPgScratchDatabase();
    QString Name;
    // Runs statements on it outside the program's engine; false with the error in why.
    bool Exec(const QString& sql, QString* why = nullptr) const;

private:
    const TTestPg& Pg;
    QString Admin;
};

// Runs a statement on the alias with the values bound as texts to ":1", ":2", ...
// (a null value binds NULL).
void ExecWithValues(const QString& alias, const QString& sql, const QVariantList& values = {});

// Runs a statement on a SQLite file outside the engine.
bool ExecSqlite(const QString& file, const QString& sql);
// The rows a select on a SQLite file gives outside the engine: its values joined by
// "|", NULL as "\N".
QStringList SqliteRows(const QString& file, const QString& sql);

// A table's indexes as the engine reads them back, one sorted line each: "KEY" for
// the primary index, else the name upper-cased; the fields upper-cased; " unique",
// " desc" and " own" (an index the fields do not describe) where they hold.
QString IndexSummary(const QString& alias, const QString& table);

// Whether the engine refuses a new row of the table whose first field is id and
// second text (a key or a unique index it holds); nothing is added either way.
bool NewRowIsRefused(const QString& alias, const QString& table, int id, const QString& text);

// A figure of a process's memory (pid 0: this one) in kB from its status file
// ("VmRSS", "VmHWM"); -1 when the system does not tell it.
qint64 StatusKb(const QByteArray& name, qint64 pid = 0);
// Lets a process's peak resident size (VmHWM) count from now; false where the
// system cannot reset it.
bool ResetPeakResident(qint64 pid = 0);
