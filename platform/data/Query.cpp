#include "platform/data/Query.h"
#include "platform/data/Database.h"
#include "platform/data/LocalSql.h"
#include "platform/data/RowWriter.h"
#include "platform/data/SqlDialect.h"
#include "platform/data/SqlScanner.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlIndex>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>
#include <sqlite3.h>

ENoResultSet::ENoResultSet(int rowsAffected)
    : Exception(QStringLiteral("语句没有返回结果集,%1 条记录受影响.").arg(rowsAffected)), RowsAffected(rowsAffected)
{
}

TQuery::TQuery(QObject* owner)
    : TDataSet(owner)
{
}

TQuery::~TQuery()
{
    Close();
}

void TQuery::SetSQL(const QString& sql)
{
    Close();
    FSql = sql;
    FParsed = ParseSqlParams(sql, &FParams);
}

TCustomConnection* TQuery::ResolveConnection()
{
    if (FRouteConn) {
        if (!FRouteConn->Connected())
            throw Exception(QStringLiteral("连接 [%1] 没有打开.").arg(FRouteConn->DisplayName()));
        return FRouteConn;
    }
    if (FDatabaseName.isEmpty())
        throw Exception(QStringLiteral("查询没有指定数据库."));
    return Session().OpenDatabase(FDatabaseName);
}

QVariantList TQuery::BindValues() const
{
    QVariantList out;
    const bool sqlite = FConn && FConn->IsSqliteDialect();
    for (int index : FParsed.BindOrder) {
        const TParam& p = FParams.at(index);
        QVariant v = p.Value;
        if (sqlite && !v.isNull()) {
            const int id = v.metaType().id();
            if (id == QMetaType::QDate) v = DateTimeText(v, ftDate);
            else if (id == QMetaType::QTime) v = DateTimeText(v, ftTime);
            else if (id == QMetaType::QDateTime) v = DateTimeText(v, ftDateTime);
            else if (id == QMetaType::Bool) v = v.toBool() ? 1 : 0;
        }
        out << v;
    }
    return out;
}

namespace {
bool IsSelectStatement(const QList<TSqlToken>& t)
{
    if (t.isEmpty())
        return false;
    return t[0].Is("SELECT") || t[0].Is("WITH") || t[0].Is("VALUES") || (t[0].K == TSqlToken::Punct && t[0].Text == u"(");
}

// The table of a plain single-table select, or empty.
QString SingleTable(const QList<TSqlToken>& t, int* fromToken)
{
    if (t.isEmpty() || !t[0].Is("SELECT"))
        return QString();
    int depth = 0, from = -1;
    for (int i = 0; i < t.size(); ++i) {
        const TSqlToken& k = t[i];
        if (k.K == TSqlToken::Punct && k.Text == u"(") ++depth;
        if (k.K == TSqlToken::Punct && k.Text == u")") --depth;
        if (depth > 0)
            continue;
        if (k.Is("DISTINCT") || k.Is("GROUP") || k.Is("UNION") || k.Is("JOIN") || k.Is("INTERSECT") || k.Is("EXCEPT"))
            return QString();
        if (k.Is("FROM") && from < 0)
            from = i;
        if (from >= 0 && (k.Is("WHERE") || k.Is("ORDER") || k.Is("HAVING") || k.Is("LIMIT") || k.Is("WINDOW")))
            break;
        if (from >= 0 && i > from + 1 && k.K == TSqlToken::Punct && k.Text == u",")
            return QString();
    }
    if (from < 0 || from + 1 >= t.size())
        return QString();
    for (int i = 1; i < from; ++i)
        if (t[i].Is("SELECT"))
            return QString();
    *fromToken = from;
    QString name = t[from + 1].Text;
    if (from + 3 < t.size() && t[from + 2].Text == u"." && t[from + 2].K == TSqlToken::Punct)
        name += u'.' + t[from + 3].Text;
    return name;
}

bool HasTopLevelLimit(const QList<TSqlToken>& t)
{
    int depth = 0;
    for (const TSqlToken& k : t) {
        if (k.K == TSqlToken::Punct && k.Text == u"(") ++depth;
        if (k.K == TSqlToken::Punct && k.Text == u")") --depth;
        if (depth == 0 && (k.Is("LIMIT") || k.Is("OFFSET") || k.Is("FETCH") || k.Is("ORDER")))
            return true;
    }
    return false;
}
} // namespace

int TQuery::ExecSQL()
{
    Close();
    TCustomConnection* conn = ResolveConnection();
    FConn = conn;
    QString sql = FParsed.Sql;
    QStringList held;
    int heldSlot = -1;
    QSqlDatabase db;
    TLocalSql* local = nullptr;
    if (conn->Engine() == TEngineKind::Standard) {
        local = qobject_cast<TDatabase*>(conn)->LocalSql();
        // A statement that changes rows writes under the files' write lock.
        const QList<TSqlToken> tokens = ScanSql(sql);
        if (!tokens.isEmpty() && (tokens[0].Is("INSERT") || tokens[0].Is("UPDATE") || tokens[0].Is("DELETE") || tokens[0].Is("REPLACE"))) {
            FRowsAffected = local->ExecWrite(sql, FParsed.BindOrder.isEmpty() ? QVariantList() : BindValues());
            return FRowsAffected;
        }
        const auto prepared = local->Prepare(sql);
        if (prepared.Done) {
            FRowsAffected = 0;
            return 0;
        }
        sql = prepared.Sql;
        held = prepared.Files;
        heldSlot = prepared.Slot;
        db = prepared.Db;
    } else {
        db = conn->Db();
    }
    QSqlQuery q(db);
    bool ok;
    if (FParsed.BindOrder.isEmpty()) {
        // Statements without parameters run as they are: some engines prepare no DDL.
        ok = q.exec(sql);
    } else {
        ok = q.prepare(sql);
        if (ok) {
            const QVariantList binds = BindValues();
            for (int i = 0; i < binds.size(); ++i)
                q.bindValue(i, binds[i]);
            ok = q.exec();
        }
    }
    const QSqlError err = q.lastError();
    FRowsAffected = ok ? q.numRowsAffected() : -1;
    q = QSqlQuery();
    if (local)
        local->Release(heldSlot, held);
    if (!ok)
        RaiseSqlError(QStringLiteral("执行SQL语句时出错"), err);
    return FRowsAffected;
}

void TQuery::OpenCursor()
{
    TCustomConnection* conn = ResolveConnection();
    FConn = conn;
    const QList<TSqlToken> tokens = ScanSql(FParsed.Sql);
    if (!IsSelectStatement(tokens))
        throw ENoResultSet(ExecSQL());
    FConn = conn;
    if (objectName().isEmpty())
        setObjectName(FSql.simplified().left(60));
    QString sql = FParsed.Sql;
    QString updateTable;
    if (conn->Engine() == TEngineKind::Standard) {
        const auto prepared = qobject_cast<TDatabase*>(conn)->LocalSql()->Prepare(sql);
        sql = prepared.Sql;
        FHeldFiles = prepared.Files;
        FHeldSlot = prepared.Slot;
        updateTable = prepared.UpdateTable;
        FDb = prepared.Db;
    } else {
        FDb = conn->Db();
    }
    FBinds = BindValues();
    const QList<TSqlToken> finalTokens = ScanSql(sql);
    int fromToken = -1;
    QString table = SingleTable(finalTokens, &fromToken);
    const bool sqlite = conn->IsSqliteDialect() && conn->Engine() != TEngineKind::Odbc;
    // A live SQLite query carries the rowid of its rows as a hidden last column.
    const bool live = RequestLive && !table.isEmpty();
    if (live && sqlite)
        sql.insert(finalTokens[fromToken].Start, QStringLiteral(", rowid AS \"qm$rowid\" "));
    const bool wrap = HasTopLevelLimit(finalTokens);
    FSelect = wrap ? QStringLiteral("SELECT * FROM (%1) qm_q").arg(sql) : sql;

    // The result's columns and their types.
    QSqlQuery meta(FDb);
    meta.setForwardOnly(true);
    QStringList names;
    QList<TFieldType> types;
    QList<int> sizes;
    if (sqlite) {
        if (!meta.prepare(sql))
            RaiseSqlError(QStringLiteral("SQL语句无效"), meta.lastError());
        const QVariant handle = meta.result()->handle();
        sqlite3_stmt* stmt = qstrcmp(handle.typeName(), "sqlite3_stmt*") == 0
                               ? *static_cast<sqlite3_stmt* const*>(handle.constData()) : nullptr;
        const int n = stmt ? sqlite3_column_count(stmt) : 0;
        bool needRow = false;
        for (int i = 0; i < n; ++i) {
            names << QString::fromUtf8(sqlite3_column_name(stmt, i));
            const char* decl = sqlite3_column_decltype(stmt, i);
            int size = 0;
            types << (decl ? SqlDialect::FieldTypeOfDecl(QString::fromUtf8(decl), &size) : ftUnknown);
            sizes << size;
            needRow |= !decl;
        }
        if (needRow) {
            for (int i = 0; i < FBinds.size(); ++i)
                meta.bindValue(i, FBinds[i]);
            if (!meta.exec())
                RaiseSqlError(QStringLiteral("执行SQL语句时出错"), meta.lastError());
            const bool row = meta.next();
            for (int i = 0; i < n; ++i) {
                if (types[i] != ftUnknown)
                    continue;
                const int st = row ? sqlite3_column_type(stmt, i) : SQLITE_TEXT;
                types[i] = st == SQLITE_INTEGER ? ftLargeint : st == SQLITE_FLOAT ? ftFloat
                         : st == SQLITE_BLOB ? ftBlob : ftMemo;
            }
        }
    } else {
        const bool limitable = FDb.driver()->dbmsType() == QSqlDriver::PostgreSQL || FDb.driver()->dbmsType() == QSqlDriver::SQLite;
        const QString probe = limitable ? QStringLiteral("SELECT * FROM (%1) qm_meta LIMIT 0").arg(sql) : sql;
        if (!meta.prepare(probe))
            RaiseSqlError(QStringLiteral("SQL语句无效"), meta.lastError());
        for (int i = 0; i < FBinds.size(); ++i)
            meta.bindValue(i, FBinds[i]);
        if (!meta.exec())
            RaiseSqlError(QStringLiteral("执行SQL语句时出错"), meta.lastError());
        const QSqlRecord rec = meta.record();
        for (int i = 0; i < rec.count(); ++i) {
            int size = 0;
            names << rec.fieldName(i);
            types << SqlDialect::FieldTypeOf(conn, rec.field(i), &size);
            sizes << size;
        }
    }
    meta = QSqlQuery();
    const int hidden = live && sqlite ? 1 : 0;
    for (int i = 0; i < names.size() - hidden; ++i)
        FieldDefs().Add(names[i], types[i], sizes[i], false);

    if (!live)
        return;
    // Fields that are columns of the table are written back by the table's key.
    const QString lookup = sqlite ? table : SqlDialect::LookupName(conn, FDb, table);
    const QSqlRecord tableRec = sqlite ? QSqlRecord() : FDb.record(lookup);
    QStringList tableCols;
    if (sqlite) {
        QSqlQuery info(FDb);
        info.exec(QStringLiteral("PRAGMA table_info(%1)").arg(SqlDialect::QuoteSqlite(table)));
        while (info.next())
            tableCols << info.value(1).toString();
    } else {
        for (int i = 0; i < tableRec.count(); ++i)
            tableCols << tableRec.fieldName(i);
    }
    for (const TFieldDef& d : FieldDefs()) {
        QString col;
        for (const QString& c : tableCols)
            if (c.compare(d.Name, Qt::CaseInsensitive) == 0)
                col = c;
        FColumns << col;
    }
    if (sqlite) {
        FHiddenColumns = 1;
        FRowidKey = true;
        FKeyColumns << QStringLiteral("rowid");
        FKeyIndexes << int(FieldDefs().size());
    } else {
        const QSqlIndex pk = FDb.primaryIndex(lookup);
        for (int i = 0; i < pk.count(); ++i) {
            const int idx = FieldDefs().IndexOf(pk.fieldName(i));
            if (idx < 0) {
                FKeyColumns.clear();
                FKeyIndexes.clear();
                break;
            }
            FKeyColumns << SqlDialect::Quote(conn, FColumns[idx]);
            FKeyIndexes << idx;
        }
    }
    if (!FKeyColumns.isEmpty()) {
        FUpdateTable = updateTable.isEmpty() ? SqlDialect::Quote(conn, table) : updateTable;
        FUpdateName = table;
        setObjectName(table);
    }
}

void TQuery::PrepareWriter(TRowWriter& writer)
{
    if (!FConn || FConn->Engine() != TEngineKind::Standard)
        return;
    TLocalSql* local = qobject_cast<TDatabase*>(FConn)->LocalSql();
    writer.FileIsCurrent = [this, local] { return local->FilesCurrent(FHeldSlot, FHeldFiles); };
}

void TQuery::CloseCursor()
{
    FDb = QSqlDatabase();
    if (!FHeldFiles.isEmpty() && FConn && FConn->Engine() == TEngineKind::Standard) {
        if (auto* db = qobject_cast<TDatabase*>(FConn))
            db->LocalSql()->Release(FHeldSlot, FHeldFiles);
    }
    FHeldFiles.clear();
    FHeldSlot = -1;
}
