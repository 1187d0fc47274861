#include "platform/data/Table.h"
#include "platform/data/Database.h"
#include "platform/data/LocalSql.h"
#include "platform/data/LocalTableFile.h"
#include "platform/data/LocalTableOrder.h"
#include "platform/data/RowWriter.h"
#include "platform/data/TableFileWrite.h"
#include "platform/data/SqlDialect.h"
#include "platform/ui/Exception.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlIndex>
#include <QSqlQuery>
#include <QSqlRecord>

TTable::TTable(QObject* owner)
    : TDataSet(owner)
{
}

TTable::~TTable()
{
    Close();
}

void TTable::SetTableName(const QString& name)
{
    CheckClosed("改变表名");
    FTableName = name;
}

void TTable::CheckClosed(const char* what)
{
    if (Active())
        throw Exception(QStringLiteral("表 [%1] 已经打开,不能%2.").arg(FTableName, QString::fromUtf8(what)));
}

TCustomConnection* TTable::ResolveConnection()
{
    if (FRouteConn) {
        if (!FRouteConn->Connected())
            throw Exception(QStringLiteral("连接 [%1] 没有打开.").arg(FRouteConn->DisplayName()));
        return FRouteConn;
    }
    if (FDatabaseName.isEmpty())
        throw Exception(QStringLiteral("表 [%1] 没有指定数据库.").arg(FTableName));
    return Session().OpenDatabase(FDatabaseName);
}

bool TTable::IsLocal()
{
    return ResolveConnection()->Engine() == TEngineKind::Standard;
}

QString TTable::QualifiedName()
{
    TCustomConnection* conn = ResolveConnection();
    if (conn->Engine() == TEngineKind::Standard)
        return SqlDialect::QuoteSqlite(LocalTableFile::BaseName(FTableName));
    // An owner-qualified name stays qualified.
    const QStringList parts = FTableName.split(u'.');
    QStringList quoted;
    for (const QString& p : parts)
        quoted << SqlDialect::Quote(conn, p);
    return quoted.join(u'.');
}

bool TTable::Exists()
{
    if (FTableName.trimmed().isEmpty())
        return false;
    TCustomConnection* conn = ResolveConnection();
    if (conn->Engine() == TEngineKind::Standard)
        return LocalTableFile::Exists(conn->LocalFolder(), FTableName);
    const QStringList tables = conn->Db().tables(QSql::Tables);
    QString bare = FTableName;
    for (const QString& t : tables)
        if (t.compare(bare, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void TTable::UpdateDefs()
{
    TCustomConnection* conn = ResolveConnection();
    if (!Exists())
        throw Exception(QStringLiteral("表 [%1] 不存在.").arg(FTableName));
    if (conn->Engine() == TEngineKind::Standard) {
        TSqliteFile file = LocalTableFile::Open(conn->LocalFolder(), FTableName);
        LocalTableFile::ReadDefs(file.Db(), LocalTableFile::BaseName(FTableName), &FieldDefs(), &FIndexDefs);
        return;
    }
    if (conn->IsSqliteDialect() && conn->Engine() == TEngineKind::Sqlite) {
        LocalTableFile::ReadDefs(conn->Db(), FTableName, &FieldDefs(), &FIndexDefs);
        return;
    }
    const QString lookup = SqlDialect::LookupName(conn, conn->Db(), FTableName);
    const QSqlRecord rec = conn->Db().record(lookup);
    FieldDefs().clear();
    for (int i = 0; i < rec.count(); ++i) {
        int size = 0;
        const QSqlField f = rec.field(i);
        const TFieldType t = SqlDialect::FieldTypeOf(conn, f, &size);
        FieldDefs().Add(f.name(), t, size, f.requiredStatus() == QSqlField::Required);
    }
    FIndexDefs.clear();
    const QSqlIndex pk = conn->Db().primaryIndex(lookup);
    if (!pk.isEmpty()) {
        QStringList cols;
        for (int i = 0; i < pk.count(); ++i)
            cols << pk.fieldName(i);
        FIndexDefs.Add(pk.name(), cols.join(u';'), ixPrimary);
    }
}

void TTable::OpenCursor()
{
    if (FTableName.trimmed().isEmpty())
        throw Exception(QStringLiteral("表名不能为空."));
    TCustomConnection* conn = ResolveConnection();
    FConn = conn;
    const bool local = conn->Engine() == TEngineKind::Standard;
    if (local) {
        FFile = LocalTableFile::Open(conn->LocalFolder(), FTableName);
        FDb = FFile.Db();
        LocalTableFile::ReadDefs(FDb, LocalTableFile::BaseName(FTableName), &FieldDefs(), &FIndexDefs);
    } else {
        if (!Exists())
            throw Exception(QStringLiteral("表 [%1] 不存在.").arg(FTableName));
        FDb = conn->Db();
        UpdateDefs();
    }
    for (const TFieldDef& d : FieldDefs())
        FColumns << d.Name;
    // A row is known by its primary key; where there is none, on SQLite by its
    // rowid (with its old values when it is written back).
    const bool rowid = conn->IsSqliteDialect() && conn->Engine() != TEngineKind::Odbc;
    FRowidKey = rowid;
    FHiddenColumns = rowid ? 1 : 0;
    if (const TIndexDef* pk = FIndexDefs.Primary()) {
        for (const QString& f : pk->FieldList()) {
            const int idx = FieldDefs().IndexOf(f);
            if (idx < 0)
                continue;
            FKeyColumns << SqlDialect::Quote(conn, FieldDefs()[idx].Name);
            FKeyIndexes << idx;
        }
    }
    if (FKeyColumns.isEmpty() && rowid) {
        FKeyColumns << QStringLiteral("rowid");
        FKeyIndexes << int(FieldDefs().size());
    }
    BuildStatement(conn);
    if (!FKeyColumns.isEmpty()) {
        FUpdateTable = QualifiedName();
        FUpdateName = FTableName;
    }
    setObjectName(FTableName);
}

void TTable::BuildStatement(TCustomConnection* conn)
{
    const QString table = QualifiedName();
    FOrderTable.clear();
    // A local table in its natural order reads through its order (see LocalTableOrder.h).
    if (conn->Engine() == TEngineKind::Standard && FIndexFieldNames.isEmpty()) {
        const QString base = LocalTableFile::BaseName(FTableName);
        const LocalTableOrder::TSource source = LocalTableOrder::Natural(FDb, base);
        QStringList cols;
        for (const TFieldDef& d : FieldDefs())
            cols << QStringLiteral("t.") + SqlDialect::QuoteSqlite(d.Name);
        cols << QStringLiteral("t.rowid");
        FSelect = QStringLiteral("SELECT %1 FROM %2").arg(cols.join(QStringLiteral(", ")), source.From);
        FOrder = source.Order;
        FReverseOrder = source.Reverse;
        FOrderTable = base;
        return;
    }
    QStringList cols;
    for (const TFieldDef& d : FieldDefs())
        cols << SqlDialect::Quote(conn, d.Name);
    if (FRowidKey)
        cols << QStringLiteral("rowid");
    QStringList order = FIndexFieldNames.split(u';', Qt::SkipEmptyParts);
    for (QString& o : order) {
        o = o.trimmed();
        if (FieldDefs().IndexOf(o) < 0)
            throw Exception(QStringLiteral("表 [%1] 没有字段 [%2],不能按它排序.").arg(FTableName, o));
        o = SqlDialect::Quote(conn, o);
    }
    FSelect = QStringLiteral("SELECT %1 FROM %2").arg(cols.join(QStringLiteral(", ")), table);
    QStringList asc = order, desc;
    QStringList keys = FKeyColumns;
    if (FRowidKey && !keys.contains(QStringLiteral("rowid")))
        keys << QStringLiteral("rowid");
    for (const QString& k : keys)
        if (!asc.contains(k))
            asc << k;
    for (const QString& a : asc)
        desc << a + QStringLiteral(" DESC");
    FOrder = asc.isEmpty() ? QString() : QStringLiteral("ORDER BY ") + asc.join(QStringLiteral(", "));
    FReverseOrder = desc.isEmpty() ? QString() : QStringLiteral("ORDER BY ") + desc.join(QStringLiteral(", "));
}

void TTable::CloseCursor()
{
    FDb = QSqlDatabase();
    FFile.Close();
}

void TTable::PrepareWriter(TRowWriter& writer)
{
    if (!FFile.IsOpen())
        return;
    writer.FileIsCurrent = [this] { return FFile.IsCurrent(); };
    writer.ReopenFile = [this] { return ReopenFile(); };
}

QSqlDatabase TTable::ReopenFile()
{
    TSqliteFile file = LocalTableFile::Open(FConn->LocalFolder(), FTableName);
    TFieldDefs fields;
    LocalTableFile::ReadDefs(file.Db(), LocalTableFile::BaseName(FTableName), &fields, nullptr);
    if (fields != FieldDefs())
        throw Exception(QStringLiteral("表 [%1] 的结构已经被另一用户修改,请重新打开.").arg(FTableName));
    // The old connection closes last, when nothing uses it any more.
    TSqliteFile old = std::exchange(FFile, std::move(file));
    FDb = FFile.Db();
    BuildStatement(FConn);
    ResetSource();
    return FDb;
}

void TTable::RefreshCursor()
{
    if (!FFile.IsOpen())
        return;
    if (!FFile.IsCurrent()) {
        ReopenFile();
        return;
    }
    if (!FOrderTable.isEmpty() && LocalTableOrder::Exists(FDb) != FSelect.contains(LocalTableOrder::OrderTable))
        NaturalOrderChanged();
}

void TTable::NaturalOrderChanged()
{
    BuildStatement(FConn);
    ResetSource();
}

void TTable::SetIndexFieldNames(const QString& names)
{
    if (names == FIndexFieldNames)
        return;
    const QString old = FIndexFieldNames;
    FIndexFieldNames = names;
    if (!Active())
        return;
    try {
        Close();
        Open();
    } catch (...) {
        FIndexFieldNames = old;
        Open();
        throw;
    }
}

void TTable::ExecOn(const QString& sql, const QString& context)
{
    TCustomConnection* conn = ResolveConnection();
    QSqlQuery q(conn->Db());
    if (!q.exec(sql))
        RaiseSqlError(context, q.lastError());
}

void TTable::CreateTable()
{
    MakeTable(true);
}

void TTable::MakeTable(bool ownTransaction)
{
    CheckClosed("创建");
    TCustomConnection* conn = ResolveConnection();
    if (FTableName.trimmed().isEmpty())
        throw Exception(QStringLiteral("表名不能为空."));
    if (conn->Engine() == TEngineKind::Standard) {
        LocalTableFile::Create(conn->LocalFolder(), FTableName, FieldDefs(), FIndexDefs);
        return;
    }
    if (FieldDefs().isEmpty())
        throw Exception(QStringLiteral("字段定义不能为空."));
    const QString context = QStringLiteral("创建表 [%1] 时出错").arg(FTableName);
    QSqlDatabase& db = conn->Db();
    if (ownTransaction && !db.transaction())
        RaiseSqlError(context, db.lastError());
    try {
        if (Exists())
            ExecOn(QStringLiteral("DROP TABLE %1").arg(QualifiedName()), context);
        if (conn->Engine() == TEngineKind::Sqlite) {
            LocalTableFile::CreateInDb(db, FTableName, FieldDefs(), FIndexDefs);
        } else {
            QStringList cols;
            for (const TFieldDef& f : FieldDefs())
                cols << SqlDialect::Quote(conn, f.Name) + u' ' + SqlDialect::ServerColumnType(conn, f.DataType, f.Size)
                            + (f.Required ? QStringLiteral(" NOT NULL") : QString());
            QStringList later;
            for (const TIndexDef& ix : FIndexDefs) {
                QStringList keys;
                for (const QString& k : ix.FieldList())
                    keys << SqlDialect::Quote(conn, k);
                if (ix.Options & ixPrimary) {
                    cols << (ix.Name.trimmed().isEmpty() ? QString() : QStringLiteral("CONSTRAINT %1 ").arg(SqlDialect::Quote(conn, ix.Name)))
                                + QStringLiteral("PRIMARY KEY (%1)").arg(keys.join(QStringLiteral(", ")));
                    continue;
                }
                later << QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                             .arg((ix.Options & ixUnique) ? QStringLiteral("UNIQUE ") : QString(),
                                  SqlDialect::Quote(conn, ix.Name.trimmed().isEmpty() ? FTableName + QStringLiteral("_IX") : ix.Name),
                                  QualifiedName(), keys.join(QStringLiteral(", ")));
            }
            ExecOn(QStringLiteral("CREATE TABLE %1 (%2)").arg(QualifiedName(), cols.join(QStringLiteral(", "))), context);
            for (const QString& sql : later)
                ExecOn(sql, context);
        }
        if (ownTransaction && !db.commit())
            RaiseSqlError(context, db.lastError());
    } catch (...) {
        if (ownTransaction)
            db.rollback();
        throw;
    }
}

void TTable::EmptyTable()
{
    const bool wasActive = Active();
    Close();
    TCustomConnection* conn = ResolveConnection();
    if (!Exists())
        throw Exception(QStringLiteral("表 [%1] 不存在.").arg(FTableName));
    if (conn->Engine() == TEngineKind::Standard) {
        TTableFileWrite write(conn->LocalFolder(), FTableName);
        QSqlQuery q(write.Db());
        if (!q.exec(QStringLiteral("DELETE FROM %1").arg(QualifiedName())))
            RaiseSqlError(QStringLiteral("清空表 [%1] 时出错").arg(FTableName), q.lastError());
        q = QSqlQuery();
        write.Commit();
    } else {
        ExecOn(QStringLiteral("DELETE FROM %1").arg(QualifiedName()), QStringLiteral("清空表 [%1] 时出错").arg(FTableName));
    }
    if (wasActive)
        Open();
}

void TTable::DeleteTable()
{
    Close();
    TCustomConnection* conn = ResolveConnection();
    if (!Exists())
        throw Exception(QStringLiteral("表 [%1] 不存在.").arg(FTableName));
    if (conn->Engine() == TEngineKind::Standard) {
        // Local SQL lets go of the file before it goes.
        if (auto* db = qobject_cast<TDatabase*>(conn))
            db->LocalSql()->Detach(LocalTableFile::BaseName(FTableName));
        LocalTableFile::Delete(conn->LocalFolder(), FTableName);
        return;
    }
    ExecOn(QStringLiteral("DROP TABLE %1").arg(QualifiedName()), QStringLiteral("删除表 [%1] 时出错").arg(FTableName));
}

void TTable::RenameTable(const QString& newName)
{
    Close();
    TCustomConnection* conn = ResolveConnection();
    if (conn->Engine() == TEngineKind::Standard) {
        LocalTableFile::Rename(conn->LocalFolder(), FTableName, newName);
        FTableName = newName;
        return;
    }
    ExecOn(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(QualifiedName(), SqlDialect::Quote(conn, newName)),
           QStringLiteral("表 [%1] 改名时出错").arg(FTableName));
    FTableName = newName;
}
