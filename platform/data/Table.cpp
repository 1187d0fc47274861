#include "platform/data/Table.h"
#include "platform/data/Database.h"
#include "platform/data/LocalSql.h"
#include "platform/data/LocalTableFile.h"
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
    if (FFileDb.isValid())
        CloseSqlite(FFileDb);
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
        QSqlDatabase db = OpenSqliteFile(LocalTableFile::PathOf(conn->LocalFolder(), FTableName), false, QStringLiteral("表文件"));
        try {
            LocalTableFile::ReadDefs(db, LocalTableFile::BaseName(FTableName), &FieldDefs(), &FIndexDefs);
        } catch (...) {
            CloseSqlite(db);
            throw;
        }
        CloseSqlite(db);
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
    if (!Exists())
        throw Exception(QStringLiteral("表 [%1] 不存在.").arg(FTableName));
    const bool local = conn->Engine() == TEngineKind::Standard;
    if (local) {
        FFileDb = OpenSqliteFile(LocalTableFile::PathOf(conn->LocalFolder(), FTableName), false, QStringLiteral("表文件"));
        FDb = FFileDb;
        try {
            LocalTableFile::ReadDefs(FDb, LocalTableFile::BaseName(FTableName), &FieldDefs(), &FIndexDefs);
        } catch (...) {
            CloseSqlite(FFileDb);
            FDb = QSqlDatabase();
            throw;
        }
    } else {
        FDb = conn->Db();
        UpdateDefs();
    }
    const QString table = QualifiedName();
    QStringList cols;
    for (const TFieldDef& d : FieldDefs()) {
        cols << SqlDialect::Quote(conn, d.Name);
        FColumns << d.Name;
    }
    QStringList order = FIndexFieldNames.split(u';', Qt::SkipEmptyParts);
    for (QString& o : order) {
        o = o.trimmed();
        if (FieldDefs().IndexOf(o) < 0)
            throw Exception(QStringLiteral("表 [%1] 没有字段 [%2],不能按它排序.").arg(FTableName, o));
        o = SqlDialect::Quote(conn, o);
    }
    const bool rowid = conn->IsSqliteDialect() && conn->Engine() != TEngineKind::Odbc;
    QStringList keyCols;
    if (rowid) {
        cols << QStringLiteral("rowid");
        FHiddenColumns = 1;
        FRowidKey = true;
        FKeyColumns << QStringLiteral("rowid");
        FKeyIndexes << int(FieldDefs().size());
        keyCols << QStringLiteral("rowid");
    } else if (const TIndexDef* pk = FIndexDefs.Primary()) {
        for (const QString& f : pk->FieldList()) {
            const int idx = FieldDefs().IndexOf(f);
            if (idx < 0)
                continue;
            FKeyColumns << SqlDialect::Quote(conn, FieldDefs()[idx].Name);
            FKeyIndexes << idx;
            keyCols << SqlDialect::Quote(conn, FieldDefs()[idx].Name);
        }
    }
    FSelect = QStringLiteral("SELECT %1 FROM %2").arg(cols.join(QStringLiteral(", ")), table);
    QStringList asc = order, desc;
    for (const QString& k : keyCols)
        if (!asc.contains(k))
            asc << k;
    for (const QString& a : asc)
        desc << a + QStringLiteral(" DESC");
    if (!asc.isEmpty()) {
        FOrder = QStringLiteral("ORDER BY ") + asc.join(QStringLiteral(", "));
        FReverseOrder = QStringLiteral("ORDER BY ") + desc.join(QStringLiteral(", "));
    } else {
        FOrder.clear();
        FReverseOrder.clear();
    }
    if (!FKeyColumns.isEmpty()) {
        FUpdateTable = table;
        FUpdateName = FTableName;
    }
    setObjectName(FTableName);
}

void TTable::CloseCursor()
{
    FDb = QSqlDatabase();
    if (FFileDb.isValid())
        CloseSqlite(FFileDb);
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

QVariant TTable::RowKeyBetween(const TRecord* before, const TRecord* after)
{
    if (!FRowidKey || !FIndexFieldNames.isEmpty())
        return QVariant();
    const int k = FieldDefs().size();
    QSqlQuery q(FDb);
    // Rows appended by us leave room, so rows can later go between them.
    constexpr qint64 Gap = 1024;
    if (!after) {
        if (!q.exec(QStringLiteral("SELECT IFNULL(MAX(rowid), 0) FROM %1").arg(FUpdateTable)) || !q.next())
            RaiseSqlError(QStringLiteral("向表 [%1] 插入记录时出错").arg(FTableName), q.lastError());
        return q.value(0).toLongLong() + Gap;
    }
    const qint64 lo = before ? before->value(k).toLongLong() : 0;
    const qint64 hi = after->value(k).toLongLong();
    if (hi - lo >= 2)
        return lo + (hi - lo) / 2;
    // No room: move the rows from `after` on above the highest rowid.
    if (!q.exec(QStringLiteral("SELECT MAX(rowid) FROM %1").arg(FUpdateTable)) || !q.next())
        RaiseSqlError(QStringLiteral("向表 [%1] 插入记录时出错").arg(FTableName), q.lastError());
    const qint64 shift = q.value(0).toLongLong() - hi + 1 + 2 * Gap;
    q.prepare(QStringLiteral("UPDATE %1 SET rowid = rowid + ? WHERE rowid >= ?").arg(FUpdateTable));
    q.addBindValue(shift);
    q.addBindValue(hi);
    if (!q.exec())
        RaiseSqlError(QStringLiteral("向表 [%1] 插入记录时出错").arg(FTableName), q.lastError());
    return lo + Gap;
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
        QSqlDatabase db = OpenSqliteFile(LocalTableFile::PathOf(conn->LocalFolder(), FTableName), false, QStringLiteral("表文件"));
        QSqlError err;
        bool ok;
        {
            QSqlQuery q(db);
            ok = q.exec(QStringLiteral("DELETE FROM %1").arg(QualifiedName()));
            err = q.lastError();
        }
        CloseSqlite(db);
        if (!ok)
            RaiseSqlError(QStringLiteral("清空表 [%1] 时出错").arg(FTableName), err);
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
