/*
 * Builds a table from a textual definition, optionally fills it from a source table, and lets it
 * take the target's name. RestructureTable parses the definition and chooses a route: table files
 * for a local folder, or a single transaction for a database. Both routes create the table under a
 * free temporary name, have CopyRows fill it by a plan made from the request's origins, and only
 * then replace the target. That order lets source and target be the same table, because the old
 * rows are read before the old table goes.
 */
#include "schema/designer/TableRestructure.h"
#include "common/db/TableCreation.h"
#include "common/db/TableSpecString.h"
#include "platform/data/Database.h"
#include "platform/data/LocalSql.h"
#include "platform/data/LocalTableFile.h"
#include "platform/data/SqlDialect.h"
#include "platform/data/Table.h"
#include "platform/ui/Exception.h"
#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>

namespace {

struct TDefinition {
    TFieldDefs Fields;
    TIndexDefs Indexes;
};

// The definition the parts describe, named for the kind of database as
// CreateTableFromParts names it.
TDefinition DefinitionOf(const QStringList& parts, bool local)
{
    const TTableSpec spec = ParseTableSpecParts(parts);
    // Index fields pass through the same function as the field definitions; otherwise an index
    // could name a column that was created under an adjusted name.
    const auto nameOf = [local](const QString& name) { return local ? name : SanitizeFieldName(name); };
    TDefinition d;
    for (const TTableSpecField& f : spec.Fields)
        d.Fields.Add(nameOf(f.Name), f.Type ? TFieldType(*f.Type) : ftUnknown, f.Size.value_or(0), f.Required.value_or(false));
    for (const TTableSpecIndex& i : spec.Indexes) {
        QStringList names;
        for (const QString& field : i.Fields)
            names << nameOf(field);
        // Option 0 is the primary key and 1 a unique index; anything else is a plain index, which
        // is case-insensitive only in a local folder.
        const int options = i.Option == 0 ? ixPrimary : i.Option == 1 ? ixUnique : local ? ixCaseInsensitive : 0;
        // A name of blanks becomes empty here, since IndexStatements tests only for an empty name.
        d.Indexes.Add(i.Name.trimmed().isEmpty() ? QString() : i.Name, names.join(u';'), options);
    }
    if (d.Fields.isEmpty())
        throw Exception(QStringLiteral("字段定义不能为空."));
    return d;
}

// Declared ahead because the source-reading code below needs them before their definitions.
QString ServerName(TCustomConnection* conn, const QString& name);
QString QuoteParts(TCustomConnection* conn, const QString& name);
void DetachLocal(TCustomConnection* conn, const QString& table);

TFieldDefs SourceFields(const QString& database, const QString& table)
{
    TTable source;
    source.SetDatabaseName(database);
    TCustomConnection* conn = Session().OpenDatabase(database);
    // A server table is looked up under the name the server lists, so the typed case need not
    // match.
    source.SetTableName(conn->Engine() == TEngineKind::Standard ? table : ServerName(conn, table));
    source.UpdateDefs();
    return source.FieldDefs();
}

bool TableExists(const QString& database, const QString& table)
{
    TTable t;
    t.SetDatabaseName(database);
    t.SetTableName(table);
    return t.Exists();
}

// The plan for copying the source's fields into the new definition by origins.
TRowCopyPlan PlanFor(TCustomConnection* conn, const TFieldDefs& source, const TFieldDefs& target,
                     const QList<int>& origins, const QString& targetSql)
{
    TRowCopyPlan plan;
    plan.TargetTable = targetSql;
    plan.TargetIsSqlite = conn->IsSqliteDialect();
    plan.TargetIsPostgres = conn->IsPostgresDialect();
    for (const TFieldDef& f : source) {
        plan.SourceTypes << f.DataType;
        plan.SourceNames << f.Name;
    }
    // Origins are 1-based positions in the source, and zero or less marks a field with no source.
    // Origins 2, 0, 1 make the first target field read source index 1, leave the second out of the
    // insert, and make the third read index 0. Target fields beyond the end of the list are left
    // out too.
    for (int i = 0; i < target.size() && i < origins.size(); ++i) {
        const int origin = origins.at(i);
        if (origin <= 0)
            continue;
        if (origin > source.size())
            throw Exception(QStringLiteral("字段 [%1] 的来源位置 %2 超出了源表的字段数.").arg(target.at(i).Name).arg(origin));
        // An auto-increment field numbers itself; the engines refuse values for it.
        if (target.at(i).DataType == ftAutoInc && source.at(origin - 1).DataType != ftAutoInc)
            continue;
        plan.TargetColumns << (plan.TargetIsSqlite ? SqlDialect::QuoteSqlite(target.at(i).Name) : SqlDialect::Quote(conn, target.at(i).Name));
        plan.TargetTypes << target.at(i).DataType;
        // This index is also the position in the query result, because SelectAll lists all source
        // fields in definition order. Changing that list would shift values into the wrong
        // columns.
        plan.SourceColumns << origin - 1;
    }
    return plan;
}

// Ordering by rowid makes the copy insert the rows in the order of the source's row numbers.
QString SelectAll(const TFieldDefs& source, const QString& fromSql, bool sqlite, TCustomConnection* conn, bool byRowid)
{
    QStringList cols;
    for (const TFieldDef& f : source)
        cols << (sqlite ? SqlDialect::QuoteSqlite(f.Name) : SqlDialect::Quote(conn, f.Name));
    return QStringLiteral("SELECT %1 FROM %2%3").arg(cols.join(u','), fromSql, byRowid ? QStringLiteral(" ORDER BY rowid") : QString());
}

QString SourceDatabaseOf(const TRestructureRequest& r)
{
    // An empty source database means the source lies in the target's own database.
    return r.SourceDatabase.isEmpty() ? r.DatabaseName : r.SourceDatabase;
}

// The rows of the source table, read on the source's own connection: a table file
// of a folder through a connection of its own, a server table on the database's.
class TSourceRows {
public:
    TSourceRows(const TRestructureRequest& r, const TFieldDefs& fields, bool streaming)
    {
        TCustomConnection* conn = Session().OpenDatabase(SourceDatabaseOf(r));
        QString from;
        const bool local = conn->Engine() == TEngineKind::Standard;
        if (local) {
            DetachLocal(conn, r.SourceTable);
            FFile = OpenSqliteFile(LocalTableFile::PathOf(conn->LocalFolder(), r.SourceTable), false, QStringLiteral("表文件"));
            Query.emplace(FFile);
            from = SqlDialect::QuoteSqlite(LocalTableFile::BaseName(r.SourceTable));
        } else {
            Query.emplace(conn->Db());
            from = QuoteParts(conn, ServerName(conn, r.SourceTable));
        }
        // A PostgreSQL result read forward-only streams and blocks other statements
        // on its connection; it may stream only when the inserts go elsewhere.
        Query->setForwardOnly(local || conn->IsSqliteDialect() || streaming);
        if (!Query->exec(SelectAll(fields, from, local || conn->IsSqliteDialect(), conn, local || conn->Engine() == TEngineKind::Sqlite))) {
            // The error is copied first because Close destroys the query that holds it. Close is
            // called by hand because a destructor does not run for an object whose constructor
            // throws.
            const QSqlError err = Query->lastError();
            Close();
            RaiseSqlError(QStringLiteral("读取表 [%1] 时出错").arg(r.SourceTable), err);
        }
    }
    ~TSourceRows() { Close(); }
    void Close()
    {
        // The query goes before the connection, since a query must not outlive the connection it
        // runs on.
        Query.reset();
        if (FFile.isValid())
            CloseSqlite(FFile);
    }
    std::optional<QSqlQuery> Query;

private:
    // Valid only for a local source. A server source uses the database's shared connection, which
    // stays open.
    QSqlDatabase FFile;
};

void Exec(QSqlDatabase& db, const QString& sql, const QString& context)
{
    QSqlQuery q(db);
    if (!q.exec(sql))
        RaiseSqlError(context, q.lastError());
}

// ---- local folder: files ---------------------------------------------------

QString FreeLocalName(const QString& folder, const QString& prefix)
{
    // The name is only found free, not reserved, so the caller should create the file right away.
    for (int i = 0;; ++i) {
        const QString name = prefix + QString::number(i);
        if (!LocalTableFile::Exists(folder, name))
            return name;
    }
}

void DetachLocal(TCustomConnection* conn, const QString& table)
{
    // A connection that is not a TDatabase is left alone.
    if (auto* db = qobject_cast<TDatabase*>(conn))
        db->LocalSql()->Detach(LocalTableFile::BaseName(table));
}

// Works in three steps: build and fill a work file, move the present target aside as a backup,
// then give the work file the target's name. Until the second step the target has not been
// renamed, so a failure costs only the work file.
void RestructureLocal(TCustomConnection* conn, const TRestructureRequest& r, const TDefinition& d)
{
    const QString folder = conn->LocalFolder();
    const QString stamp = QStringLiteral("QM") + QDateTime::currentDateTime().toString(QStringLiteral("MMddhhmmss"));
    const QString work = FreeLocalName(folder, stamp);
    LocalTableFile::Create(folder, work, d.Fields, d.Indexes);
    try {
        if (!r.SourceTable.isEmpty()) {
            const TFieldDefs source = SourceFields(SourceDatabaseOf(r), r.SourceTable);
            const TRowCopyPlan plan = PlanFor(conn, source, d.Fields, r.Origins, SqlDialect::QuoteSqlite(LocalTableFile::BaseName(work)));
            // When no target field has a source, the new table simply stays empty and the source
            // is not read.
            if (!plan.TargetColumns.isEmpty()) {
                // This reader ends with the block, so the source file is closed before the renames
                // below, which matters when source and target are the same table.
                TSourceRows rows(r, source, true);
                QSqlDatabase into = OpenSqliteFile(LocalTableFile::PathOf(folder, work), false, QStringLiteral("表文件"));
                try {
                    // One transaction for all rows spares a commit per INSERT and lets an error
                    // undo the whole copy.
                    if (!into.transaction())
                        RaiseSqlError(QStringLiteral("复制记录时出错"), into.lastError());
                    try {
                        CopyRows(*rows.Query, into, plan, r.Progress);
                        if (!into.commit())
                            RaiseSqlError(QStringLiteral("复制记录时出错"), into.lastError());
                    } catch (...) {
                        into.rollback();
                        throw;
                    }
                    // In write-ahead mode committed rows can still sit in the log beside the file;
                    // this moves them into the main file before it is renamed. It has to follow
                    // the commit, because a checkpoint cannot run inside an open write
                    // transaction.
                    QSqlQuery(into).exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
                } catch (...) {
                    // Closed here so that the outer handler does not delete a file that is still
                    // open.
                    CloseSqlite(into);
                    throw;
                }
                CloseSqlite(into);
            }
        }
    } catch (...) {
        LocalTableFile::Delete(folder, work);
        throw;
    }

    // The new table is complete: now it may take the target's place.
    DetachLocal(conn, r.TargetTable);
    // Stays empty when there is no target yet, which tells the steps below that there is nothing
    // to restore or delete.
    QString backup;
    if (LocalTableFile::Exists(folder, r.TargetTable)) {
        // The work file already occupies a name with this stamp, so the backup gets another
        // number: with work on 0, the search starts at 0 again and goes on to 1.
        backup = FreeLocalName(folder, stamp);
        try {
            LocalTableFile::Rename(folder, r.TargetTable, backup);
        } catch (...) {
            LocalTableFile::Delete(folder, work);
            throw;
        }
    }
    try {
        LocalTableFile::Rename(folder, work, LocalTableFile::BaseName(r.TargetTable));
    } catch (const Exception& e) {
        // Puts the old table back under its name. If that fails as well, the message adds the path
        // where the old table now lies, so the user can still find it.
        if (!backup.isEmpty()) {
            try {
                LocalTableFile::Rename(folder, backup, LocalTableFile::BaseName(r.TargetTable));
            } catch (...) {
                throw Exception(QStringLiteral("%1\n原来的表保存在 [%2] 中.").arg(e.Message(), LocalTableFile::PathOf(folder, backup)));
            }
        }
        LocalTableFile::Delete(folder, work);
        throw;
    }
    // The old table is deleted only once the new one bears its name.
    if (!backup.isEmpty())
        LocalTableFile::Delete(folder, backup);
}

// ---- server database: one transaction -------------------------------------

QString QuoteParts(TCustomConnection* conn, const QString& name)
{
    // Each part is quoted by itself, so in dbo.Orders the dot remains a separator instead of
    // becoming part of one name.
    QStringList quoted;
    for (const QString& p : name.split(u'.'))
        quoted << SqlDialect::Quote(conn, p);
    return quoted.join(u'.');
}

// The name as the server lists it (a name typed in another case finds the table).
QString ServerName(TCustomConnection* conn, const QString& name)
{
    for (const QString& t : conn->Db().tables(QSql::Tables))
        if (t.compare(name, Qt::CaseInsensitive) == 0)
            return t;
    // A name the server does not list is returned as typed.
    return name;
}

QString ColumnList(TCustomConnection* conn, const TFieldDefs& fields)
{
    QStringList cols;
    for (const TFieldDef& f : fields)
        cols << SqlDialect::Quote(conn, f.Name) + u' ' + SqlDialect::ServerColumnType(conn, f.DataType, f.Size)
                    + (f.Required ? QStringLiteral(" NOT NULL") : QString());
    return cols.join(QStringLiteral(", "));
}

QStringList IndexStatements(TCustomConnection* conn, const TDefinition& d, const QString& table, bool sqlite)
{
    QStringList sql;
    // For dbo.Orders this is Orders, so an index without a name is called Orders_IX.
    const QString bare = table.section(u'.', -1);
    for (const TIndexDef& ix : d.Indexes) {
        QStringList keys;
        for (const QString& k : ix.FieldList())
            keys << SqlDialect::Quote(conn, k);
        const bool primary = ix.Options & ixPrimary;
        if (primary && sqlite)
            continue;  // inline in CREATE TABLE
        if (primary && !sqlite) {
            // The key is added to a table that already holds its rows, so duplicate or null key
            // values show up as an error here and the caller rolls back. Without a name, the
            // server chooses one for the constraint.
            sql << QStringLiteral("ALTER TABLE %1 ADD %2PRIMARY KEY (%3)")
                       .arg(QuoteParts(conn, table),
                            ix.Name.isEmpty() ? QString() : QStringLiteral("CONSTRAINT %1 ").arg(SqlDialect::Quote(conn, ix.Name)),
                            keys.join(QStringLiteral(", ")));
            continue;
        }
        const QString name = ix.Name.isEmpty() ? bare + QStringLiteral("_IX") : ix.Name;
        sql << QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                   .arg((ix.Options & (ixUnique | ixPrimary)) ? QStringLiteral("UNIQUE ") : QString(),
                        SqlDialect::Quote(conn, name), QuoteParts(conn, table), keys.join(QStringLiteral(", ")));
    }
    return sql;
}

// Creates, fills, swaps and indexes inside one transaction, so an error at any step reaches the
// rollback at the end. SQLite creates the work table through LocalTableFile with its primary key
// inline; other engines get a CREATE TABLE and add the key afterwards.
void RestructureServer(TCustomConnection* conn, const TRestructureRequest& r, const TDefinition& d)
{
    QSqlDatabase& db = conn->Db();
    const bool sqlite = conn->Engine() == TEngineKind::Sqlite;
    // For dbo.Orders this is "dbo.", which puts the work table in the same schema as the target. A
    // plain name gives an empty owner.
    const QString owner = r.TargetTable.contains(u'.') ? r.TargetTable.section(u'.', 0, -2) + u'.' : QString();
    const QString work = owner + FreeTemporaryTableName(r.DatabaseName);
    const QString context = QStringLiteral("创建表 [%1] 时出错").arg(r.TargetTable);
    if (!db.transaction())
        RaiseSqlError(context, db.lastError());
    try {
        if (sqlite) {
            // The primary key goes inline, unnamed: a named one would be an index whose
            // name the table being replaced still holds.
            TIndexDefs inlinePrimary;
            for (const TIndexDef& ix : d.Indexes)
                if (ix.Options & ixPrimary)
                    inlinePrimary << TIndexDef{QString(), ix.Fields, ix.Options};
            LocalTableFile::CreateInDb(db, work, d.Fields, inlinePrimary);
        } else {
            Exec(db, QStringLiteral("CREATE TABLE %1 (%2)").arg(QuoteParts(conn, work), ColumnList(conn, d.Fields)), context);
        }
        if (!r.SourceTable.isEmpty()) {
            const TFieldDefs source = SourceFields(SourceDatabaseOf(r), r.SourceTable);
            const TRowCopyPlan plan = PlanFor(conn, source, d.Fields, r.Origins, QuoteParts(conn, work));
            if (!plan.TargetColumns.isEmpty()) {
                // With source and target on one connection, the reader must not stream, because
                // the inserts have to run while its result is open.
                const bool sameConnection = Session().OpenDatabase(SourceDatabaseOf(r)) == conn;
                TSourceRows rows(r, source, !sameConnection);
                CopyRows(*rows.Query, db, plan, r.Progress);
            }
        }
        // The copy is finished and its reader destroyed by now, so the table can be dropped even
        // if it was the source.
        if (TableExists(r.DatabaseName, r.TargetTable))
            Exec(db, QStringLiteral("DROP TABLE %1").arg(QuoteParts(conn, ServerName(conn, r.TargetTable))), context);
        // RENAME TO takes the bare name without the schema; the table stays in the schema it was
        // created in.
        Exec(db, QStringLiteral("ALTER TABLE %1 RENAME TO %2")
                     .arg(QuoteParts(conn, work), SqlDialect::Quote(conn, r.TargetTable.section(u'.', -1))),
             context);
        // Indexes wait until the old table is gone, because its index names are only free again
        // after the drop.
        for (const QString& sql : IndexStatements(conn, d, r.TargetTable, sqlite))
            Exec(db, sql, context);
        if (!db.commit())
            RaiseSqlError(context, db.lastError());
    } catch (...) {
        // On engines with transactional DDL, such as SQLite and PostgreSQL, this also brings back
        // a target that was already dropped.
        db.rollback();
        throw;
    }
}

}

QString FreeTemporaryTableName(const QString& databaseName)
{
    const QString stamp = QStringLiteral("QM") + QDateTime::currentDateTime().toString(QStringLiteral("MMddhhmmss"));
    // The stamp is only as fine as a second, so the number behind it settles clashes between
    // tables made in the same second.
    for (int i = 0;; ++i) {
        const QString name = stamp + QString::number(i);
        if (!TableExists(databaseName, name))
            return name;
    }
}

void RestructureTable(const TRestructureRequest& request)
{
    if (request.TargetTable.trimmed().isEmpty())
        throw Exception(QStringLiteral("表名不能为空."));
    TCustomConnection* conn = Session().OpenDatabase(request.DatabaseName);
    const bool local = conn->Engine() == TEngineKind::Standard;
    // Parsed before anything is created, so an empty field list is refused with the database
    // unchanged.
    const TDefinition d = DefinitionOf(request.Parts, local);
    if (local) {
        LocalTableFile::Validate(d.Fields, d.Indexes);
        RestructureLocal(conn, request, d);
    } else {
        RestructureServer(conn, request, d);
    }
}
