/*
 * Turns a table name into an open row source: it finds the connection, reads the field and index
 * definitions, picks the columns that identify a row and builds the SELECT with its forward and
 * backward order. A table kept as a file gets a connection of its own, while other tables share
 * that of the database. Since another process may replace such a file, refreshing and writing can
 * reopen it and build the statement again. Creating, emptying, dropping and renaming are left to
 * the connection's dialect and work on a closed table.
 */
#include "platform/data/Table.h"
#include "platform/data/Database.h"
#include "platform/data/EngineDialect.h"
#include "platform/data/LocalTableFile.h"
#include "platform/data/LocalTableOrder.h"
#include "platform/data/RowWriter.h"
#include "platform/base/Exception.h"

TTable::TTable(QObject* owner)
    : TDataSet(owner)
{
}

TTable::~TTable()
{
    // Closed here because a virtual call made from the base destructor would no longer reach this
    // class's CloseCursor.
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
    // A route set by SetConnection goes before the database name and must already be connected; it
    // is not opened here, whereas a named database is opened on demand.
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
    return ResolveConnection()->Dialect().HasTableFiles();
}

QString TTable::QualifiedName()
{
    return ResolveConnection()->Dialect().QualifiedName(FTableName);
}

bool TTable::Exists()
{
    if (FTableName.trimmed().isEmpty())
        return false;
    TCustomConnection* conn = ResolveConnection();
    return conn->Dialect().TableExists(conn, FTableName);
}

void TTable::UpdateDefs()
{
    TCustomConnection* conn = ResolveConnection();
    if (!Exists())
        throw Exception(QStringLiteral("表 [%1] 不存在.").arg(FTableName));
    if (conn->Dialect().HasTableFiles()) {
        // A connection for this reading alone, closed at the end of the block; a cursor that is
        // open keeps its own in FFile.
        TSqliteFile file = LocalTableFile::Open(conn->LocalFolder(), FTableName);
        conn->Dialect().ReadDefs(file.Db(), FTableName, &FieldDefs(), &FIndexDefs);
        return;
    }
    conn->Dialect().ReadDefs(conn->Db(), FTableName, &FieldDefs(), &FIndexDefs);
}

void TTable::OpenCursor()
{
    if (FTableName.trimmed().isEmpty())
        throw Exception(QStringLiteral("表名不能为空."));
    TCustomConnection* conn = ResolveConnection();
    // Kept for ReopenFile and NaturalOrderChanged, which run later without resolving the
    // connection again.
    FConn = conn;
    const TEngineDialect& dialect = conn->Dialect();
    if (dialect.HasTableFiles()) {
        FFile = LocalTableFile::Open(conn->LocalFolder(), FTableName);
        FDb = FFile.Db();
    } else {
        if (!Exists())
            throw Exception(QStringLiteral("表 [%1] 不存在.").arg(FTableName));
        FDb = conn->Db();
    }
    dialect.ReadDefs(FDb, FTableName, &FieldDefs(), &FIndexDefs);
    for (const TFieldDef& d : FieldDefs())
        FColumns << d.Name;
    // A row is known by its primary key; where there is none, on SQLite by its
    // rowid (with its old values when it is written back).
    FRowidKey = dialect.HasRowid();
    // The rowid is selected after the fields even when a primary key identifies the row, so one
    // column more is read than the table declares.
    FHiddenColumns = FRowidKey ? 1 : 0;
    if (const TIndexDef* pk = FIndexDefs.Primary()) {
        for (const QString& f : pk->FieldList()) {
            const int idx = FieldDefs().IndexOf(f);
            if (idx >= 0)
                FKeyIndexes << idx;
        }
    }
    // The rowid's position is the number of fields: with three fields at 0 to 2 it is column 3.
    // BuildStatement must therefore keep it last.
    if (FKeyIndexes.isEmpty() && FRowidKey)
        FKeyIndexes << int(FieldDefs().size());
    BuildStatement(conn);
    // A table with neither a primary key nor a rowid gets no update target here.
    if (!FKeyIndexes.isEmpty()) {
        FUpdateTable = QualifiedName();
        FUpdateName = FTableName;
    }
    setObjectName(FTableName);
}

void TTable::BuildStatement(TCustomConnection* conn)
{
    const QString table = QualifiedName();
    // Cleared first, so that it is filled only when the natural order below is used; RefreshCursor
    // relies on this.
    FOrderTable.clear();
    const TEngineDialect& dialect = conn->Dialect();
    // A local table in its natural order reads through its order (see LocalTableOrder.h).
    if (dialect.HasNaturalOrder() && FIndexFieldNames.isEmpty()) {
        const QString base = LocalTableFile::BaseName(FTableName);
        const LocalTableOrder::TSource source = LocalTableOrder::Natural(FDb, base);
        QStringList cols;
        // Each column is qualified with t, so the FROM text of the natural order has to give the
        // table that alias.
        for (const TFieldDef& d : FieldDefs())
            cols << QStringLiteral("t.") + dialect.Quote(d.Name);
        cols << QStringLiteral("t.rowid");
        FSelect = QStringLiteral("SELECT %1 FROM %2").arg(cols.join(QStringLiteral(", ")), source.From);
        FSelectColumns = cols;
        FSelectFrom = source.From;
        FOrder = source.Order;
        FReverseOrder = source.Reverse;
        FOrderTable = base;
        return;
    }
    QStringList cols;
    for (const TFieldDef& d : FieldDefs())
        cols << dialect.Quote(d.Name);
    if (FRowidKey)
        cols << QStringLiteral("rowid");
    QStringList order = FIndexFieldNames.split(u';', Qt::SkipEmptyParts);
    for (QString& o : order) {
        o = o.trimmed();
        // Names are checked against the fields before they enter the SQL, so an unknown one raises
        // here and not in the engine.
        if (FieldDefs().IndexOf(o) < 0)
            throw Exception(QStringLiteral("表 [%1] 没有字段 [%2],不能按它排序.").arg(FTableName, o));
        o = dialect.Quote(o);
    }
    FSelect = QStringLiteral("SELECT %1 FROM %2").arg(cols.join(QStringLiteral(", ")), table);
    FSelectColumns = cols;
    FSelectFrom = table;
    QStringList asc = order, desc;
    QStringList keys = KeyColumns();
    // The keys follow the wanted fields to give rows with equal values a fixed place. Ordering by
    // B with key ID on a rowid table gives, quoting aside, B, ID, rowid, and the reverse is the
    // same list with DESC on each, an exact mirror.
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
    // FDb is a second handle on the file's connection and is let go before the file closes. For a
    // table without a file this is all that happens, and the shared connection stays open.
    FDb = QSqlDatabase();
    FFile.Close();
}

void TTable::PrepareWriter(TRowWriter& writer)
{
    if (!FFile.IsOpen())
        return;
    // Both callbacks hold this table by pointer, so the writer must not call them after the table
    // is gone.
    writer.FileIsCurrent = [this] { return FFile.IsCurrent(); };
    writer.ReopenFile = [this] { return ReopenFile(); };
}

QSqlDatabase TTable::ReopenFile()
{
    TSqliteFile file = LocalTableFile::Open(FConn->LocalFolder(), FTableName);
    TFieldDefs fields;
    LocalTableFile::ReadDefs(file.Db(), LocalTableFile::BaseName(FTableName), &fields, nullptr);
    // Checked before anything is swapped: when the fields differ, the exception leaves the old
    // file and statement in place. Equal fields also keep the column positions found at opening
    // valid. Index definitions are not read again.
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
    // The order table may have appeared or gone since the SELECT was built. If it exists now but
    // the statement does not mention it, or the reverse, the statement is built anew; tables
    // sorted by fields skip this.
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
    // The new order takes effect by reopening, where an unknown field raises. The old names are
    // then put back and the table opened again before the error goes on. On a closed table the
    // names stay unchecked until it opens.
    try {
        Close();
        Open();
    } catch (...) {
        FIndexFieldNames = old;
        Open();
        throw;
    }
}

void TTable::CreateTable()
{
    MakeTable(true);
}

TCustomConnection* TTable::ConnectionToCreate()
{
    CheckClosed("创建");
    TCustomConnection* conn = ResolveConnection();
    if (FTableName.trimmed().isEmpty())
        throw Exception(QStringLiteral("表名不能为空."));
    return conn;
}

void TTable::MakeTable(bool ownTransaction)
{
    TCustomConnection* conn = ConnectionToCreate();
    conn->Dialect().MakeTable(conn, FTableName, FieldDefs(), FIndexDefs, ownTransaction);
}

bool TTable::CreateNewTable()
{
    TCustomConnection* conn = ConnectionToCreate();
    return conn->Dialect().MakeNewTable(conn, FTableName, FieldDefs(), FIndexDefs);
}

void TTable::EmptyTable()
{
    // Noted before Close, which would lose it. If emptying raises, the table stays closed.
    const bool wasActive = Active();
    Close();
    TCustomConnection* conn = ResolveConnection();
    if (!Exists())
        throw Exception(QStringLiteral("表 [%1] 不存在.").arg(FTableName));
    conn->Dialect().EmptyTable(conn, FTableName);
    if (wasActive)
        Open();
}

void TTable::DeleteTable()
{
    Close();
    TCustomConnection* conn = ResolveConnection();
    if (!Exists())
        throw Exception(QStringLiteral("表 [%1] 不存在.").arg(FTableName));
    conn->Dialect().DropTable(conn, FTableName);
}

void TTable::RenameTable(const QString& newName)
{
    Close();
    TCustomConnection* conn = ResolveConnection();
    conn->Dialect().RenameTable(conn, FTableName, newName);
    // Changed only after the dialect has returned, so a rename that raises leaves the object on
    // the old name, though closed.
    FTableName = newName;
}
