/*
 * Runs one parsed SQL statement, either to completion through ExecSQL or as an open cursor whose
 * rows the base data set reads. Opening resolves the connection, prepares the text, describes the
 * fields and, for a live single-table select, works out how rows are written back. The steps pass
 * their findings on in a TStatement and in members such as FDb, FBinds and FSelect, so their order
 * matters. With local SQL, preparing also takes hold of files, which ExecSQL gives back itself and
 * an open cursor gives back in CloseCursor.
 */
#include "platform/data/Query.h"
#include "platform/data/Database.h"
#include "platform/data/EngineDialect.h"
#include "platform/data/LocalSql.h"
#include "platform/data/PreparedStatements.h"
#include "platform/data/RowWriter.h"
#include "platform/data/SqlScanner.h"

#include <QSqlError>
#include <QSqlIndex>
#include <QSqlQuery>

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
    // Closed here because a virtual call from the base destructor no longer reaches this class's
    // CloseCursor, which releases the held files.
    Close();
    // The slot uses FKept, which is destroyed before QObject would drop the connection by itself.
    disconnect(FKeptClosing);
}

void TQuery::SetKeepPrepared(bool keep)
{
    // Closing comes first because an open cursor may still point into the cache that is replaced
    // below.
    Close();
    disconnect(FKeptClosing);
    FKeptConn = nullptr;
    FKept.reset(keep ? new TPreparedStatements : nullptr);
}

void TQuery::SetSQL(const QString& sql)
{
    Close();
    FSql = sql;
    FParsed = ParseSqlParams(sql, &FParams);
}

TCustomConnection* TQuery::ResolveConnection()
{
    // A route set with SetConnection wins over the database name and must already be open; a named
    // database is opened through the session instead.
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
    // Gives one value per placeholder, not per parameter: a BindOrder of 0, 1, 0 yields three
    // values, the first parameter's twice. The dialect converts values only once FConn is set, so
    // callers set it beforehand.
    QVariantList out;
    for (int index : FParsed.BindOrder)
        out << (FConn ? FConn->Dialect().BindValue(FParams.at(index).Value) : FParams.at(index).Value);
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
        // Tokens inside parentheses are skipped, so a JOIN or comma within a function call or
        // subquery does not disqualify the outer select.
        if (depth > 0)
            continue;
        if (k.Is("DISTINCT") || k.Is("GROUP") || k.Is("UNION") || k.Is("JOIN") || k.Is("INTERSECT") || k.Is("EXCEPT"))
            return QString();
        if (k.Is("FROM") && from < 0)
            from = i;
        if (from >= 0 && (k.Is("WHERE") || k.Is("ORDER") || k.Is("HAVING") || k.Is("LIMIT") || k.Is("WINDOW")))
            break;
        // Only a comma after the table counts: "SELECT a, b FROM t" passes, "SELECT a FROM t, u"
        // does not.
        if (from >= 0 && i > from + 1 && k.K == TSqlToken::Punct && k.Text == u",")
            return QString();
    }
    if (from < 0 || from + 1 >= t.size())
        return QString();
    // The scan above skipped parentheses, so a subquery in the column list is looked for here at
    // any depth.
    for (int i = 1; i < from; ++i)
        if (t[i].Is("SELECT"))
            return QString();
    *fromToken = from;
    QString name = t[from + 1].Text;
    // A qualified name spans three tokens: "main", "." and "t" give "main.t".
    if (from + 3 < t.size() && t[from + 2].Text == u"." && t[from + 2].K == TSqlToken::Punct)
        name += u'.' + t[from + 3].Text;
    return name;
}

// Also answers true for a top-level ORDER, so PrepareStatement wraps sorted selects as well as
// limited ones.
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
    if (conn->Dialect().HasLocalSql()) {
        local = qobject_cast<TDatabase*>(conn)->LocalSql();
        // A statement that changes rows writes under the files' write lock.
        const QList<TSqlToken> tokens = ScanSql(sql);
        // These statements return from here without a slot or files to release.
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
    // The error and row count are copied out before the query is replaced by an empty one, which
    // lets go of the statement before the files are released. The release in turn comes before the
    // raise, so a failed statement does not keep its files.
    const QSqlError err = q.lastError();
    FRowsAffected = ok ? q.numRowsAffected() : -1;
    q = QSqlQuery();
    if (local)
        local->Release(heldSlot, held);
    if (!ok)
        RaiseSqlError(QStringLiteral("执行SQL语句时出错"), err);
    return FRowsAffected;
}

// The statement as the engine runs it.
struct TQuery::TStatement {
    QString Sql;          // with the hidden rowid column of a live query on a SQLite engine
    QString Table;        // the one table of a plain single-table select, else empty
    QString UpdateTable;  // that table as local SQL names it (attached), else empty
    bool Live = false;    // a live request on a single-table select
    bool Rowid = false;   // its rows carry their rowid as a hidden last column
};

void TQuery::OpenCursor()
{
    TCustomConnection* conn = ResolveConnection();
    FConn = conn;
    // A statement that is no select is run to its end before the exception is built with its row
    // count; if it fails, the SQL error is raised instead.
    if (!IsSelectStatement(ScanSql(FParsed.Sql)))
        throw ENoResultSet(ExecSQL());
    FConn = conn;
    // A name set by the owner is kept here, though MakeWritable later replaces it with the table's
    // name when the result can be written.
    if (objectName().isEmpty())
        setObjectName(FSql.simplified().left(60));
    const TStatement statement = PrepareStatement();
    DescribeFields(statement);
    if (statement.Live)
        MakeWritable(statement);
}

TQuery::TStatement TQuery::PrepareStatement()
{
    TStatement st;
    st.Sql = FParsed.Sql;
    if (FConn->Dialect().HasLocalSql()) {
        const auto prepared = qobject_cast<TDatabase*>(FConn)->LocalSql()->Prepare(st.Sql);
        st.Sql = prepared.Sql;
        FHeldFiles = prepared.Files;
        FHeldSlot = prepared.Slot;
        st.UpdateTable = prepared.UpdateTable;
        FDb = prepared.Db;
    } else {
        FDb = FConn->Db();
        // Live requests bypass the cache; FPrepared then stays null and DescribeFields asks the
        // dialect each time.
        if (FKept && !RequestLive) {
            if (FKeptConn != FConn) {
                // What was prepared goes before its connection closes: the reading
                // of this query first, then the kept statements.
                disconnect(FKeptClosing);
                FKept->Clear();
                FKeptConn = FConn;
                FKeptClosing = connect(FConn, &TCustomConnection::Closing, this, [this] {
                    Close();
                    FKept->Clear();
                }, Qt::DirectConnection);
            }
            FKept->Use(FDb);
            FPrepared = FKept.get();
        }
    }
    FBinds = BindValues();
    // Token positions refer to the text as scanned here, so the rowid column is inserted only
    // afterwards.
    const QList<TSqlToken> tokens = ScanSql(st.Sql);
    int fromToken = -1;
    st.Table = SingleTable(tokens, &fromToken);
    st.Live = RequestLive && !st.Table.isEmpty();
    st.Rowid = st.Live && FConn->Dialect().HasRowid();
    // Inserted just before FROM, the rowid becomes the last column: "SELECT a FROM t" turns into
    // "SELECT a , rowid AS "qm$rowid" FROM t".
    if (st.Rowid)
        st.Sql.insert(tokens[fromToken].Start, QStringLiteral(", rowid AS \"qm$rowid\" "));
    // Wrapping keeps the statement's own ORDER and LIMIT inside a derived table; its SELECT *
    // still brings the hidden rowid along.
    FSelect = HasTopLevelLimit(tokens) ? QStringLiteral("SELECT * FROM (%1) qm_q").arg(st.Sql) : st.Sql;
    return st;
}

void TQuery::DescribeFields(const TStatement& statement)
{
    if (FPrepared && !FPrepared->Described(statement.Sql))
        FPrepared->SetDescribed(statement.Sql, FConn->Dialect().DescribeResult(FDb, statement.Sql, FBinds));
    const QList<TResultColumn> columns = FPrepared ? *FPrepared->Described(statement.Sql)
                                                   : FConn->Dialect().DescribeResult(FDb, statement.Sql, FBinds);
    // With two selected columns and a rowid, three are described and two become fields.
    const qsizetype visible = columns.size() - (statement.Rowid ? 1 : 0);
    for (qsizetype i = 0; i < visible; ++i)
        FieldDefs().Add(columns[i].Name, columns[i].Type, columns[i].Size, false);
}

// Fields that are columns of the table are written back by the table's key (or
// the rowid).
void TQuery::MakeWritable(const TStatement& statement)
{
    const TEngineDialect& dialect = FConn->Dialect();
    const QStringList tableCols = dialect.TableColumns(FDb, statement.Table);
    for (const TFieldDef& d : FieldDefs()) {
        QString col;
        for (const QString& c : tableCols)
            if (c.compare(d.Name, Qt::CaseInsensitive) == 0)
                col = c;
        // One entry is added per field, empty where no table column has that name, so FColumns
        // stays in step with the field definitions.
        FColumns << col;
    }
    if (statement.Rowid) {
        FHiddenColumns = 1;
        FRowidKey = true;
        // The index one past the last field is the hidden rowid: with two fields it is 2.
        FKeyIndexes << int(FieldDefs().size());
    } else {
        const QSqlIndex pk = FDb.primaryIndex(dialect.LookupName(FDb, statement.Table));
        for (int i = 0; i < pk.count(); ++i) {
            const int idx = FieldDefs().IndexOf(pk.fieldName(i));
            // Part of a composite key could match several rows, so one key column missing from the
            // result drops the whole key and no update table is set.
            if (idx < 0) {
                FKeyIndexes.clear();
                break;
            }
            FKeyIndexes << idx;
        }
    }
    if (!FKeyIndexes.isEmpty()) {
        FUpdateTable = statement.UpdateTable.isEmpty() ? dialect.Quote(statement.Table) : statement.UpdateTable;
        FUpdateName = statement.Table;
        setObjectName(statement.Table);
    }
}

void TQuery::PrepareWriter(TRowWriter& writer)
{
    if (!FConn || !FConn->Dialect().HasLocalSql())
        return;
    TLocalSql* local = qobject_cast<TDatabase*>(FConn)->LocalSql();
    // The slot and files are read when the writer asks, not when this is set, so the answer
    // concerns what the cursor holds at that moment.
    writer.FileIsCurrent = [this, local] { return local->FilesCurrent(FHeldSlot, FHeldFiles); };
}

void TQuery::CloseCursor()
{
    // The query's own database handle is dropped before the files go back. Clearing the file list
    // and slot afterwards makes a repeated call release nothing; the kept statements stay for the
    // next opening.
    FDb = QSqlDatabase();
    FPrepared = nullptr;
    if (!FHeldFiles.isEmpty() && FConn && FConn->Dialect().HasLocalSql()) {
        if (auto* db = qobject_cast<TDatabase*>(FConn))
            db->LocalSql()->Release(FHeldSlot, FHeldFiles);
    }
    FHeldFiles.clear();
    FHeldSlot = -1;
}
