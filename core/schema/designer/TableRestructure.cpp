#include "core/schema/designer/TableRestructure.h"
#include "core/common/db/TableCreation.h"
#include "core/common/db/TableSpecString.h"
#include "platform/data/Database.h"
#include "platform/data/EngineDialect.h"
#include "platform/data/LocalSql.h"
#include "platform/data/FaultPoint.h"
#include "platform/data/LocalTableFile.h"
#include "platform/data/LocalTableOrder.h"
#include "platform/data/ReplaceFile.h"
#include "platform/data/TableFileWrite.h"
#include "platform/data/SqlDialect.h"
#include "platform/data/SqliteFile.h"
#include "platform/data/SqliteRowReader.h"
#include "platform/data/Table.h"
#include "platform/base/Exception.h"
#include <QDateTime>
#include <QFileInfo>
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
    const auto nameOf = [local](const QString& name) { return local ? name : SanitizeFieldName(name); };
    TDefinition d;
    for (const TTableSpecField& f : spec.Fields)
        d.Fields.Add(nameOf(f.Name), f.Type ? TFieldType(*f.Type) : ftUnknown, f.Size.value_or(0), f.Required.value_or(false));
    for (const TTableSpecIndex& i : spec.Indexes) {
        QStringList names;
        for (const QString& field : i.Fields)
            names << nameOf(field);
        d.Indexes.Add(i.Name.trimmed().isEmpty() ? QString() : i.Name, names.join(u';'), IndexOptionFlags(i.Option, local));
    }
    if (d.Fields.isEmpty())
        throw Exception(QStringLiteral("字段定义不能为空."));
    return d;
}

QString ServerName(TCustomConnection* conn, const QString& name);
void DetachLocal(TCustomConnection* conn, const QString& table);

struct TSourceDefs {
    TFieldDefs Fields;
    TIndexDefs Indexes;
};

TSourceDefs SourceDefs(const QString& database, const QString& table)
{
    TTable source;
    source.SetDatabaseName(database);
    source.SetTableName(table);
    source.UpdateDefs();
    return {source.FieldDefs(), source.IndexDefs()};
}

bool TableExists(const QString& database, const QString& table)
{
    TTable t;
    t.SetDatabaseName(database);
    t.SetTableName(table);
    return t.Exists();
}

// The plan for copying the source's fields into the new definition by origins.
// With keepRowid the rows keep their rowids (the source statement's column after
// its fields), so that other processes still know them and their order stays.
TRowCopyPlan PlanFor(TCustomConnection* conn, const TSourceDefs& defs, const TFieldDefs& target,
                     const QList<int>& origins, const QString& targetSql, bool keepRowid = false)
{
    const TFieldDefs& source = defs.Fields;
    TRowCopyPlan plan;
    plan.TargetTable = targetSql;
    plan.Target = &conn->Dialect();
    for (const TFieldDef& f : source) {
        plan.SourceTypes << f.DataType;
        plan.SourceNames << f.Name;
    }
    if (const TIndexDef* key = defs.Indexes.Primary())
        for (const QString& f : key->FieldList())
            if (source.IndexOf(f) >= 0)
                plan.SourceKey << source.IndexOf(f);
    for (int i = 0; i < target.size() && i < origins.size(); ++i) {
        const int origin = origins.at(i);
        if (origin <= 0)
            continue;
        if (origin > source.size())
            throw Exception(QStringLiteral("字段 [%1] 的来源位置 %2 超出了源表的字段数.").arg(target.at(i).Name).arg(origin));
        // An auto-increment field numbers itself; the engines refuse values for it.
        if (target.at(i).DataType == ftAutoInc && source.at(origin - 1).DataType != ftAutoInc)
            continue;
        plan.TargetColumns << plan.Target->Quote(target.at(i).Name);
        plan.TargetTypes << target.at(i).DataType;
        plan.TargetSizes << target.at(i).Size;
        plan.SourceColumns << origin - 1;
    }
    if (keepRowid && !plan.TargetColumns.isEmpty()) {
        plan.SourceTypes << ftLargeint;
        plan.SourceNames << QStringLiteral("rowid");
        plan.TargetColumns << QStringLiteral("rowid");
        plan.TargetTypes << ftLargeint;
        plan.TargetSizes << 0;
        plan.SourceColumns << int(source.size());
    }
    return plan;
}

QString SelectAll(const TFieldDefs& source, const QString& fromSql, TCustomConnection* conn, bool byRowid)
{
    QStringList cols;
    for (const TFieldDef& f : source)
        cols << SqlDialect::Quote(conn, f.Name);
    return QStringLiteral("SELECT %1 FROM %2%3").arg(cols.join(u','), fromSql, byRowid ? QStringLiteral(" ORDER BY rowid") : QString());
}

// A local table's fields and rowid, in its natural order.
QString SelectLocal(const TFieldDefs& source, QSqlDatabase& db, const QString& table)
{
    QStringList cols;
    for (const TFieldDef& f : source)
        cols << QStringLiteral("t.") + SqlDialect::QuoteSqlite(f.Name);
    cols << QStringLiteral("t.rowid");
    const LocalTableOrder::TSource from = LocalTableOrder::Natural(db, table);
    return QStringLiteral("SELECT %1 FROM %2 %3").arg(cols.join(u','), from.From, from.Order);
}

QString SourceDatabaseOf(const TRestructureRequest& r)
{
    return r.SourceDatabase.isEmpty() ? r.DatabaseName : r.SourceDatabase;
}

// The rows of the source table, read on the source's own connection: a table file
// of a folder through a connection of its own, a server table on the database's.
class TSourceRows {
public:
    TSourceRows(const TRestructureRequest& r, const TFieldDefs& fields, bool streaming)
    {
        TCustomConnection* conn = Session().OpenDatabase(SourceDatabaseOf(r));
        const TEngineDialect& dialect = conn->Dialect();
        QString sql;
        if (dialect.HasTableFiles()) {
            DetachLocal(conn, r.SourceTable);
            FFile = LocalTableFile::Open(conn->LocalFolder(), r.SourceTable);
            sql = SelectLocal(fields, FFile.Db(), LocalTableFile::BaseName(QFileInfo(FFile.Path()).fileName()));
        } else {
            sql = SelectAll(fields, dialect.QualifiedName(ServerName(conn, r.SourceTable)), conn, dialect.HasRowid());
        }
        QSqlDatabase& db = FFile.IsOpen() ? FFile.Db() : conn->Db();
        const QString context = QStringLiteral("读取表 [%1] 时出错").arg(r.SourceTable);
        // SQLite's rows are read through its own interface, without a QVariant for
        // each value the copy passes on as it is.
        if (sqlite3* engine = SqliteHandle(db)) {
            try {
                FReader.emplace(engine, sql, context);
            } catch (...) {
                Close();
                throw;
            }
            return;
        }
        FQuery.emplace(db);
        // A result that holds its connection while it streams may stream only when
        // the inserts go elsewhere.
        FQuery->setForwardOnly(streaming || !dialect.StreamHoldsConnection());
        if (!FQuery->exec(sql)) {
            const QSqlError err = FQuery->lastError();
            Close();
            RaiseSqlError(context, err);
        }
    }
    ~TSourceRows() { Close(); }
    void Close()
    {
        FReader.reset();
        FQuery.reset();
        FFile.Close();
    }
    // The source's own file (a local table), else none.
    TSqliteFile& File() { return FFile; }
    qint64 CopyInto(QSqlDatabase& target, const TRowCopyPlan& plan, const TCopyProgress& progress)
    {
        return FReader ? CopyRows(*FReader, target, plan, progress) : CopyRows(*FQuery, target, plan, progress);
    }

private:
    std::optional<QSqlQuery> FQuery;
    std::optional<TSqliteRowReader> FReader;
    TSqliteFile FFile;
};

void Exec(QSqlDatabase& db, const QString& sql, const QString& context)
{
    QSqlQuery q(db);
    if (!q.exec(sql))
        RaiseSqlError(context, q.lastError());
}

// ---- local folder: files ---------------------------------------------------

void DetachLocal(TCustomConnection* conn, const QString& table)
{
    if (auto* db = qobject_cast<TDatabase*>(conn))
        db->LocalSql()->Detach(LocalTableFile::BaseName(table));
}

// The source's rows into the new file; a source in its natural order (a local
// table) keeps its rows' rowids and that order.
void FillLocal(QSqlDatabase& into, TCustomConnection* conn, const TRestructureRequest& r, const TDefinition& d,
               const QString& target)
{
    const TSourceDefs source = SourceDefs(SourceDatabaseOf(r), r.SourceTable);
    const bool keepRowid = Session().OpenDatabase(SourceDatabaseOf(r))->Dialect().HasNaturalOrder();
    const TRowCopyPlan plan = PlanFor(conn, source, d.Fields, r.Origins, SqlDialect::QuoteSqlite(target), keepRowid);
    if (plan.TargetColumns.isEmpty())
        return;
    TSourceRows rows(r, source.Fields, true);
    if (!into.transaction())
        RaiseSqlError(QStringLiteral("复制记录时出错"), into.lastError());
    try {
        rows.CopyInto(into, plan, r.Progress);
        FaultPoint("restructure-rows-copied");
        if (keepRowid)
            LocalTableOrder::Copy(rows.File().Db(), into, target);
        if (!into.commit())
            RaiseSqlError(QStringLiteral("复制记录时出错"), into.lastError());
    } catch (...) {
        into.rollback();
        throw;
    }
}

// The new table is built aside in a work file; a new name gets the file with one
// rename, an existing table the file's content in one transaction. A table it
// replaces is locked first: no one writes to it until the new content is in, and
// where it is also the source every row written before the lock is copied.
void RestructureLocal(TCustomConnection* conn, const TRestructureRequest& r, const TDefinition& d)
{
    const QString folder = conn->LocalFolder();
    const QString target = LocalTableFile::BaseName(r.TargetTable);
    DetachLocal(conn, r.TargetTable);
    TReplaceFile work(folder, LocalTableFile::FileNameFor(folder, target));
    std::optional<TTableFileWrite> lock;
    if (LocalTableFile::Exists(folder, target))
        lock.emplace(folder, target, work.WorkPath());
    {
        TSqliteFile into(work.WorkPath(), TSqliteFile::Create, QStringLiteral("表文件"));
        LocalTableFile::CreateInDb(into.Db(), target, d.Fields, d.Indexes);
        if (!r.SourceTable.isEmpty())
            FillLocal(into.Db(), conn, r, d, target);
        into.Checkpoint();
    }
    FaultPoint("restructured-table-built");
    LocalTableFile::PutInPlace(work, folder, target, lock ? &*lock : nullptr);
}

// ---- server database: one transaction -------------------------------------

// The name as the server lists it (a name typed in another case finds the table).
QString ServerName(TCustomConnection* conn, const QString& name)
{
    for (const QString& t : conn->Db().tables(QSql::Tables))
        if (t.compare(name, Qt::CaseInsensitive) == 0)
            return t;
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

// The statements that give the renamed table its indexes, each with what its
// failure says.
QList<QPair<QString, QString>> IndexStatements(TCustomConnection* conn, const TDefinition& d, const QString& table)
{
    const TEngineDialect& dialect = conn->Dialect();
    const QString context = QStringLiteral("创建表 [%1] 时出错").arg(table);
    QList<QPair<QString, QString>> sql;
    for (const TIndexDef& ix : d.Indexes) {
        if (ix.Options & ixExpression) {
            sql.append({dialect.IndexStatement(table, ix), QStringLiteral("索引 [%1] 不能在新的表结构上重建").arg(ix.Name)});
            continue;
        }
        if (!(ix.Options & ixPrimary)) {
            sql.append({dialect.IndexStatement(table, ix), context});
            continue;
        }
        if (dialect.PrimaryKeyInline())
            continue;  // in CREATE TABLE
        QStringList keys;
        for (const QString& k : ix.FieldList())
            keys << dialect.Quote(k);
        sql.append({QStringLiteral("ALTER TABLE %1 ADD %2PRIMARY KEY (%3)")
                        .arg(dialect.QualifiedName(table),
                             ix.Name.isEmpty() ? QString() : QStringLiteral("CONSTRAINT %1 ").arg(dialect.Quote(ix.Name)),
                             keys.join(QStringLiteral(", "))),
                    context});
    }
    return sql;
}

void RestructureServer(TCustomConnection* conn, const TRestructureRequest& r, const TDefinition& d)
{
    QSqlDatabase& db = conn->Db();
    const TEngineDialect& dialect = conn->Dialect();
    const QString owner = r.TargetTable.contains(u'.') ? r.TargetTable.section(u'.', 0, -2) + u'.' : QString();
    const QString work = owner + FreeTemporaryTableName(r.DatabaseName);
    const QString context = QStringLiteral("创建表 [%1] 时出错").arg(r.TargetTable);
    if (!db.transaction())
        RaiseSqlError(context, db.lastError());
    try {
        if (dialect.PrimaryKeyInline()) {
            // The key's name is its constraint's only, so the table being replaced
            // may still hold it.
            TIndexDefs inlinePrimary;
            for (const TIndexDef& ix : d.Indexes)
                if (ix.Options & ixPrimary)
                    inlinePrimary << ix;
            dialect.CreateTable(db, work, d.Fields, inlinePrimary);
        } else {
            Exec(db, QStringLiteral("CREATE TABLE %1 (%2)").arg(dialect.QualifiedName(work), ColumnList(conn, d.Fields)), context);
        }
        if (!r.SourceTable.isEmpty()) {
            const TSourceDefs source = SourceDefs(SourceDatabaseOf(r), r.SourceTable);
            const TRowCopyPlan plan = PlanFor(conn, source, d.Fields, r.Origins, dialect.QualifiedName(work));
            if (!plan.TargetColumns.isEmpty()) {
                const bool sameConnection = Session().OpenDatabase(SourceDatabaseOf(r)) == conn;
                TSourceRows rows(r, source.Fields, !sameConnection);
                rows.CopyInto(db, plan, r.Progress);
            }
        }
        if (TableExists(r.DatabaseName, r.TargetTable))
            Exec(db, QStringLiteral("DROP TABLE %1").arg(dialect.QualifiedName(ServerName(conn, r.TargetTable))), context);
        Exec(db, QStringLiteral("ALTER TABLE %1 RENAME TO %2")
                     .arg(dialect.QualifiedName(work), dialect.Quote(r.TargetTable.section(u'.', -1))),
             context);
        for (const auto& [sql, failure] : IndexStatements(conn, d, r.TargetTable))
            Exec(db, sql, failure);
        if (!db.commit())
            RaiseSqlError(context, db.lastError());
    } catch (...) {
        db.rollback();
        throw;
    }
}

}

QString FreeTemporaryTableName(const QString& databaseName)
{
    const QString stamp = QStringLiteral("QM") + QDateTime::currentDateTime().toString(QStringLiteral("MMddhhmmss"));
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
    // A folder's table files take any field name and keep their own index rules.
    const bool local = conn->Dialect().HasTableFiles();
    TDefinition d = DefinitionOf(request.Parts, local);
    // The engine's rule on names, before anything is made: a name it cannot hold
    // is refused, never turned into another table or path.
    conn->Dialect().CheckTableNames(request.TargetTable, d.Fields);
    if (local) {
        if (!request.KeptIndexes.isEmpty())
            throw Exception(QStringLiteral("索引 [%1] 建立在表达式或条件上,本地表不能建立它.").arg(request.KeptIndexes.first().Name));
        LocalTableFile::Validate(d.Fields, d.Indexes);
        RestructureLocal(conn, request, d);
        return;
    }
    d.Indexes << request.KeptIndexes;
    const QString bare = request.TargetTable.section(u'.', -1);
    for (TIndexDef& ix : d.Indexes)
        if (ix.Name.compare(bare, Qt::CaseInsensitive) == 0)
            ix.Name.clear();
    RestructureServer(conn, request, d);
}
