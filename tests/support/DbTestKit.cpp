/*
 * Sets up databases for tests and looks into them. Aliases, mappings, index summaries and row
 * checks go through the program's own registry, TTable and TQuery, while the scratch database and
 * the SQLite helpers use Qt SQL connections with names of their own, apart from the session.
 * TDbTestFolder puts its option set in the global OptionSet for its lifetime, so code that reads
 * options needs one alive. Both it and TPgScratchDatabase close the session's databases on
 * destruction, before what these rest on goes away. The last functions read and reset memory
 * figures under /proc.
 */
#include "DbTestKit.h"
#include "core/common/Scrambler.h"
#include "core/common/constants/SharedConstants.h"
#include "platform/data/AliasRegistry.h"
#include "platform/data/Database.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Table.h"
#include "platform/base/Exception.h"
#include "platform/base/IniFile.h"
#include "platform/base/ProgramFolder.h"
#include "core/common/settings/OptionSet.h"
#include <QFile>
#include <QDir>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>
#include <optional>

TDbTestFolder::TDbTestFolder()
{
    // Databases left open by an earlier test would otherwise carry over into this one.
    CloseAllDatabases();
    FOptions = std::make_unique<TOptionSet>(ConfigFileName());
    OptionSet = FOptions.get();
}

TDbTestFolder::~TDbTestFolder()
{
    // Closed first, while the option set and the folder with its files still exist.
    CloseAllDatabases();
    // FOptions is destroyed right after this body, and the global must not keep pointing to it.
    OptionSet = nullptr;
}

QString TDbTestFolder::MakeFolder(const QString& name) const
{
    const QString path = Folder.File(name);
    // mkpath also succeeds for a folder that exists, so asking twice for a name gives the same
    // path.
    QDir().mkpath(path);
    return path;
}

void TDbTestFolder::SetOption(const QString& section, const QString& key, const QString& value)
{
    FOptions->WriteString(section, key, value);
}

void CloseAllDatabases()
{
    // The loop walks a list of its own, so a database leaving the session's list on deletion
    // cannot disturb it. Pointers a test still holds to these databases are invalid afterwards.
    const QList<TDatabase*> open = Session().Databases();
    for (TDatabase* db : open)
        delete db;
}

void AddStandardAlias(const QString& name, const QString& folder)
{
    TAliasRegistry().AddStandardAlias(name, folder);
}

void AddSqliteAlias(const QString& name, const QString& file)
{
    TConnectionParams p;
    p.Driver = QStringLiteral("SQLITE");
    p.Set(QStringLiteral("Path"), file);
    TAliasRegistry().Add(name, p);
}

void AddPgAlias(const QString& name, const TTestPg& pg, const QString& database)
{
    TAliasRegistry().Add(name, pg.AliasParams(database));
}

void AddOdbcSqliteAlias(const QString& name, const QString& file)
{
    TConnectionParams p;
    p.Driver = QStringLiteral("ODBC");
    // Here the file is part of the connection string, not a Path entry as for the SQLITE driver.
    p.Set(QStringLiteral("ConnectionString"), QStringLiteral("Driver={SQLite3};Database=%1").arg(file));
    TAliasRegistry().Add(name, p);
}

void AddDatabaseMapping(const QString& pattern, const QString& displayName, const QString& user,
                        const QString& password, int engine, const QString& dbExpress, const QString& ado)
{
    TTable table;
    // The row is added to a table that must already be in SysData under the program folder;
    // nothing here creates it.
    table.SetDatabaseName(ProgramFile(QStringLiteral("SysData")));
    table.SetTableName(SDatabaseTable);
    table.Open();
    table.Append();
    table.FieldByName(QStringLiteral("A1"))->SetAsString(pattern);
    table.FieldByName(QStringLiteral("A2"))->SetAsString(displayName);
    table.FieldByName(QStringLiteral("A3"))->SetAsString(user);
    // The password is stored in its scrambled form, unlike the other texts, which are written as
    // given.
    table.FieldByName(QStringLiteral("A4"))->SetAsString(ScrambleText(password));
    table.FieldByName(QStringLiteral("A5"))->SetAsString(dbExpress);
    table.FieldByName(QStringLiteral("A6"))->SetAsString(ado);
    table.FieldByName(QStringLiteral("A7"))->SetAsInteger(engine);
    table.FieldByName(QStringLiteral("A8"))->SetAsInteger(1);
    table.Post();
}

TPgScratchDatabase::TPgScratchDatabase(const TTestPg& pg)
    : Pg(pg)
{
    // Id128 gives bare hex digits without braces or dashes, so the name, such as
    // qmdb_3f2a9c01b7de, needs no quoting in SQL. The random part keeps runs on one server apart.
    Name = QStringLiteral("qmdb_") + QUuid::createUuid().toString(QUuid::Id128).left(12);
    Admin = QStringLiteral("admin-") + Name;
    // The connection stays registered under Admin when this local handle goes; the destructor
    // fetches it by that name. It leads to the existing database, since the new one cannot be
    // created from within itself.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), Admin);
    db.setHostName(pg.Host);
    db.setPort(pg.Port);
    db.setUserName(pg.User);
    db.setPassword(pg.Password);
    db.setDatabaseName(pg.Database);
    // A failed open raises nothing here; a test notices it when Exec returns false.
    if (db.open())
        QSqlQuery(db).exec(QStringLiteral("CREATE DATABASE ") + Name);
}

TPgScratchDatabase::~TPgScratchDatabase()
{
    // The session may still hold connections to the scratch database, and PostgreSQL refuses to
    // drop one in use. FORCE ends those that remain.
    CloseAllDatabases();
    {
        // The block ends the handle's life before removeDatabase, which warns about a connection
        // still in use otherwise.
        QSqlDatabase db = QSqlDatabase::database(Admin);
        QSqlQuery(db).exec(QStringLiteral("DROP DATABASE IF EXISTS ") + Name + QStringLiteral(" WITH (FORCE)"));
        db.close();
    }
    QSqlDatabase::removeDatabase(Admin);
}

// Runs sql on a connection opened for this one call, so nothing stays connected to the scratch
// database in between. why may be null and is left untouched on success.
bool TPgScratchDatabase::Exec(const QString& sql, QString* why) const
{
    const QString name = Admin + QStringLiteral("-own");
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(Pg.Host);
        db.setPort(Pg.Port);
        db.setUserName(Pg.User);
        db.setPassword(Pg.Password);
        db.setDatabaseName(Name);
        QSqlQuery q(db);
        ok = db.open() && q.exec(sql);
        // Either the open or the statement failed, so joining both texts gives the one that
        // applies. They are read before the connection is closed.
        if (!ok && why)
            *why = db.lastError().text() + q.lastError().text();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

namespace {

// Runs work on a connection of its own to the file, closed afterwards.
template <class F>
auto OnSqliteFile(const QString& file, F&& work)
{
    const QString name = QStringLiteral("kit-") + QUuid::createUuid().toString();
    // Kept outside the block so that the value outlives the connection. work must return a value,
    // and one that holds no query or handle, since the connection is removed before the return.
    std::optional<decltype(work(std::declval<QSqlDatabase&>()))> result;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        db.open();
        result = work(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return *result;
}

} // namespace

bool ExecSqlite(const QString& file, const QString& sql)
{
    // False means that the file could not be opened or that the statement failed. SQLite creates a
    // missing file on opening.
    return OnSqliteFile(file, [&sql](QSqlDatabase& db) { return db.isOpen() && QSqlQuery(db).exec(sql); });
}

QStringList SqliteRows(const QString& file, const QString& sql)
{
    return OnSqliteFile(file, [&sql](QSqlDatabase& db) {
        QStringList rows;
        QSqlQuery q(db);
        q.exec(sql);
        while (q.next()) {
            QStringList values;
            // A null becomes \N to tell it from an empty string: the values 1, null and x give
            // 1|\N|x. A statement that fails gives an empty list, just like one without rows.
            for (int i = 0; i < q.record().count(); ++i)
                values << (q.isNull(i) ? QStringLiteral("\\N") : q.value(i).toString());
            rows << values.join(QLatin1Char('|'));
        }
        return rows;
    });
}

void WriteDbExpressFiles(const TDbTestFolder& folder, const TTestPg& pg)
{
    TIniFile drivers(folder.Path(QStringLiteral("dbxdrivers.ini")));
    drivers.WriteString(QStringLiteral("PostgreSQL"), QStringLiteral("GetDriverFunc"), QStringLiteral("QPSQL"));
    drivers.WriteString(QStringLiteral("PostgreSQL"), QStringLiteral("LibraryName"), QStringLiteral("libqsqlpsql.so"));
    drivers.WriteString(QStringLiteral("PostgreSQL"), QStringLiteral("VendorLib"), QStringLiteral("libpq.so.5"));
    // The connection PGDBX goes into a second file, apart from the driver section above.
    pg.WriteDbExpressConnection(folder.Path(QStringLiteral("dbxconnections.ini")), QStringLiteral("PGDBX"));
}

void ExecWithValues(const QString& alias, const QString& sql, const QVariantList& values)
{
    TQuery q;
    q.SetDatabaseName(alias);
    q.SetSQL(sql);
    for (qsizetype i = 0; i < values.size(); ++i) {
        // Parameters are named by position from 1, so values.at(0) fills parameter 1. SetSQL has
        // to come first, because the names are looked up in that statement.
        TParam& param = q.ParamByName(QString::number(i + 1));
        // Each value is passed as a string, whatever type the variant holds.
        param.DataType = ftString;
        param.Value = values.at(i);
    }
    q.ExecSQL();
}

// Gives one line for each index in a form that tests can compare as text. A primary unique index
// on id reads "KEY ID unique", a descending one called byname on name reads "BYNAME NAME desc".
QString IndexSummary(const QString& alias, const QString& table)
{
    TTable t;
    t.SetDatabaseName(alias);
    t.SetTableName(table);
    t.UpdateDefs();
    QStringList lines;
    for (const TIndexDef& ix : t.IndexDefs())
        lines << QStringLiteral("%1 %2%3%4%5")
                     .arg((ix.Options & ixPrimary) ? QStringLiteral("KEY") : ix.Name.toUpper(), ix.Fields.toUpper(),
                          (ix.Options & ixUnique) ? QStringLiteral(" unique") : QString(),
                          (ix.Options & ixDescending) ? QStringLiteral(" desc") : QString(),
                          (ix.Options & ixExpression) ? QStringLiteral(" own") : QString());
    // Sorting and the upper case above make the result independent of the order and letter case in
    // which a database reports its indexes.
    lines.sort();
    return lines.join(u'\n');
}

// Tries to store a row and leaves the table as it was either way. The first field must take an
// integer and the second a text. Only Post is guarded, so a failure to open the table reaches the
// caller instead of counting as a refusal.
bool NewRowIsRefused(const QString& alias, const QString& table, int id, const QString& text)
{
    TTable t;
    t.SetDatabaseName(alias);
    t.SetTableName(table);
    t.Open();
    t.Append();
    t.Fields(0)->SetAsInteger(id);
    t.Fields(1)->SetAsString(text);
    try {
        t.Post();
    } catch (const Exception&) {
        // Drops the pending row, which would otherwise stay in the edit buffer after the failed
        // Post.
        t.Cancel();
        return true;
    }
    // The row was accepted and is still the current one, so this removes exactly that row.
    t.Delete();
    return false;
}

namespace {
QString ProcFile(qint64 pid, const char* name)
{
    // A pid of 0 stands for the calling process.
    return QStringLiteral("/proc/%1/%2").arg(pid ? QString::number(pid) : QStringLiteral("self"), QLatin1String(name));
}
} // namespace

// Returns a figure from the status file, or -1 if the file cannot be opened or has no such line.
qint64 StatusKb(const QByteArray& name, qint64 pid)
{
    QFile status(ProcFile(pid, "status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(QByteArray(name + ':')))
            return line.mid(name.size() + 1).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// Call it before the step to be measured, so that VmHWM, read with StatusKb afterwards, does not
// include an earlier peak. Returns false if the process's file cannot be opened for writing.
bool ResetPeakResident(qint64 pid)
{
    // "5" resets the peak to the present resident size.
    QFile clear(ProcFile(pid, "clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}
