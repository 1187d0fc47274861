/*
 * Supplies the default SQL behaviour that the engine dialects build on: writing names and column
 * types, reading a table's structure, and making, emptying, renaming or dropping tables. The
 * static Of functions choose one of a few shared constant objects, and callers then work through
 * its virtual methods. MakeTable and MakeNewTable decide about existing tables and transactions
 * and leave the statements themselves to CreateTable. Names are checked before a table is created
 * or renamed, and quoted as they enter a statement.
 */
#include "platform/data/EngineDialect.h"
#include "platform/data/WriteTransaction.h"
#include "platform/data/OdbcDbms.h"
#include "platform/data/Connection.h"
#include "platform/data/LocalFolderDialect.h"
#include "platform/data/OdbcDialect.h"
#include "platform/data/PostgresDialect.h"
#include "platform/data/SqlDialect.h"
#include "platform/data/SqliteDialect.h"
#include "platform/base/Exception.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlField>
#include <QSqlIndex>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <limits>

QString TEngineDialect::Quote(const QString& name) const
{
    // Letters, digits, underscores and dollar signs pass bare, so the engine applies its own rules
    // on letter case to them. A name with a blank, such as Order No, or one that starts with a
    // digit is quoted.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$]*$"));
    if (plain.match(name).hasMatch())
        return name;
    return SqlDialect::QuoteSqlite(name);
}

QString TEngineDialect::QualifiedName(const QString& table) const
{
    // Each part is quoted by itself: in dbo.Order No only the second part needs quotes. Quoting
    // the whole would turn it into a single name containing a dot.
    QStringList quoted;
    for (const QString& part : table.split(u'.'))
        quoted << Quote(part);
    return quoted.join(u'.');
}

bool TEngineDialect::HoldsName(const QString& name, TNameKind kind) const
{
    if (name.isEmpty() || name.trimmed() != name)
        return false;
    // Statements name a table's owner before a dot: no part of it may be empty.
    if (kind == TNameKind::Table && name.split(u'.').contains(QString()))
        return false;
    // A blank inside a name passes, while a tab there is refused, since it counts as a control
    // character.
    return std::none_of(name.cbegin(), name.cend(), [](QChar c) { return c.category() == QChar::Other_Control; });
}

void TEngineDialect::CheckName(const QString& name, TNameKind kind) const
{
    if (!HoldsName(name, kind))
        throw Exception(QStringLiteral("名称 [%1] 非法.").arg(name));
}

void TEngineDialect::CheckTableNames(const QString& table, const TFieldDefs& fields) const
{
    CheckName(table, TNameKind::Table);
    for (const TFieldDef& f : fields)
        CheckName(f.Name, TNameKind::Field);
}

QString TEngineDialect::ColumnType(TFieldType type, int size) const
{
    // A missing size becomes 255, for the two character types only.
    const int n = size > 0 ? size : 255;
    switch (type) {
    case ftString: case ftWideString: return QStringLiteral("VARCHAR(%1)").arg(n);
    case ftFixedChar: return QStringLiteral("CHAR(%1)").arg(n);
    case ftGuid: return QStringLiteral("CHAR(38)");
    // Booleans share the small integer column because FieldValue stores them as 0 and 1; the two
    // must change together.
    case ftSmallint: case ftBoolean: return QStringLiteral("SMALLINT");
    case ftInteger: case ftWord: case ftAutoInc: return QStringLiteral("INTEGER");
    case ftLargeint: return QStringLiteral("BIGINT");
    case ftFloat: return QStringLiteral("FLOAT");
    case ftCurrency: return QStringLiteral("NUMERIC(19,4)");
    // The size of a decimal field is its number of decimals: 4 gives NUMERIC(32,4). Without a size
    // the server's own default precision applies.
    case ftBCD: case ftFMTBcd: return size > 0 ? QStringLiteral("NUMERIC(32,%1)").arg(size) : QStringLiteral("NUMERIC");
    case ftDate: return QStringLiteral("DATE");
    case ftTime: return QStringLiteral("TIME");
    case ftDateTime: case ftTimeStamp: return QStringLiteral("TIMESTAMP");
    case ftMemo: case ftFmtMemo: case ftOraClob: return QStringLiteral("TEXT");
    default: return QStringLiteral("BLOB");
    }
}

TFieldType TEngineDialect::FieldTypeOf(const QSqlField& field, int* size) const
{
    *size = 0;
    switch (field.metaType().id()) {
    case QMetaType::Bool: return ftBoolean;
    case QMetaType::Int: case QMetaType::UInt: return ftInteger;
    case QMetaType::LongLong: case QMetaType::ULongLong: return ftLargeint;
    case QMetaType::Double: return ftFloat;
    case QMetaType::QDate: return ftDate;
    case QMetaType::QTime: return ftTime;
    case QMetaType::QDateTime: return ftDateTime;
    case QMetaType::QByteArray: return ftBlob;
    default:
        // Any type not listed above ends here. A known length of 40 gives a string field of size
        // 40; a length of zero, or the -1 Qt reports for an unknown one, gives a memo with size 0.
        if (field.length() > 0) {
            *size = field.length();
            return ftString;
        }
        return ftMemo;
    }
}

QString TEngineDialect::LookupName(QSqlDatabase& db, const QString& name) const
{
    for (const QString& t : db.tables(QSql::Tables))
        if (t.compare(name, Qt::CaseInsensitive) == 0)
            return t;
    // An unlisted name comes back unchanged, so callers get no error here; the record they then
    // ask Qt for is empty.
    return name;
}

QVariant TEngineDialect::FieldValue(const QVariant& value, TFieldType type) const
{
    if (type == ftBoolean)
        return value.toBool() ? 1 : 0;
    return value;
}

QString TEngineDialect::SameValue(TFieldType type) const
{
    // The %1 is left for the caller to fill with the column, and an empty result tells it to leave
    // the field out of the condition.
    return IsBlobType(type) ? QString() : QStringLiteral("%1 = ?");
}

QString TEngineDialect::Page(qint64, int, qint64* end) const
{
    *end = std::numeric_limits<qint64>::max();
    return QString();
}

QList<TResultColumn> TEngineDialect::DescribeResult(QSqlDatabase& db, const QString& sql, const QVariantList& binds) const
{
    QSqlQuery meta(db);
    // Set before prepare, as Qt requires for the mode to take effect; it spares the driver from
    // buffering rows nobody reads here.
    meta.setForwardOnly(true);
    if (!meta.prepare(DescribeStatement(sql)))
        RaiseSqlError(QStringLiteral("SQL语句无效"), meta.lastError());
    for (int i = 0; i < binds.size(); ++i)
        meta.bindValue(i, binds[i]);
    if (!meta.exec())
        RaiseSqlError(QStringLiteral("执行SQL语句时出错"), meta.lastError());
    // The record describes the columns once the statement has run, so no row is fetched for it.
    const QSqlRecord rec = meta.record();
    QList<TResultColumn> columns;
    for (int i = 0; i < rec.count(); ++i) {
        TResultColumn c;
        c.Name = rec.fieldName(i);
        c.Type = FieldTypeOf(rec.field(i), &c.Size);
        columns << c;
    }
    return columns;
}

QStringList TEngineDialect::TableColumns(QSqlDatabase& db, const QString& table) const
{
    // An unknown table yields an empty list, not an exception.
    const QSqlRecord rec = db.record(LookupName(db, table));
    QStringList names;
    for (int i = 0; i < rec.count(); ++i)
        names << rec.fieldName(i);
    return names;
}

void TEngineDialect::ReadDefs(QSqlDatabase& db, const QString& table, TFieldDefs* fields, TIndexDefs* indexes) const
{
    const QString lookup = LookupName(db, table);
    const QSqlRecord rec = db.record(lookup);
    fields->clear();
    for (int i = 0; i < rec.count(); ++i) {
        int size = 0;
        const QSqlField f = rec.field(i);
        const TFieldType t = FieldTypeOf(f, &size);
        // A driver that cannot tell whether a column is required reports it as unknown, and the
        // field is then defined as optional.
        fields->Add(f.name(), t, size, f.requiredStatus() == QSqlField::Required);
    }
    // Passing null for indexes skips their look-up. The listed spelling goes on, not the caller's,
    // because ReadIndexes expects it.
    if (indexes)
        ReadIndexes(db, lookup, indexes);
}

void TEngineDialect::ReadIndexes(QSqlDatabase& db, const QString& table, TIndexDefs* indexes) const
{
    indexes->clear();
    const QSqlIndex pk = db.primaryIndex(table);
    if (!pk.isEmpty()) {
        // The key's columns are joined in key order: ORDER_ID and LINE_NO become
        // "ORDER_ID;LINE_NO". A table without a primary key leaves the list empty.
        QStringList cols;
        for (int i = 0; i < pk.count(); ++i)
            cols << pk.fieldName(i);
        indexes->Add(pk.name(), cols.join(u';'), ixPrimary);
    }
}

QString TEngineDialect::IndexStatement(const QString& table, const TIndexDef& index) const
{
    // Only the last part of the table's name is used, so an unnamed index on dbo.ORDERS is called
    // ORDERS_IX.
    const QString name = index.Name.trimmed().isEmpty() ? table.section(u'.', -1) + QStringLiteral("_IX") : index.Name;
    QString body = index.EngineText;
    if (index.Options & ixExpression) {
        if (body.isEmpty())
            throw Exception(QStringLiteral("数据库没有给出索引 [%1] 的定义,不能重建它.").arg(name));
    } else {
        QStringList keys;
        // Descending applies to the whole index: fields A and B give " (A DESC, B DESC)". The
        // leading blank matters, as the body is put directly behind the table's name.
        for (const QString& k : index.FieldList())
            keys << Quote(k) + ((index.Options & ixDescending) ? QStringLiteral(" DESC") : QString());
        body = QStringLiteral(" (%1)").arg(keys.join(QStringLiteral(", ")));
    }
    // All parts go in with a single arg call, so a %1 inside a name or an engine text is not
    // mistaken for a placeholder.
    return QStringLiteral("CREATE %1INDEX %2 ON %3%4")
        .arg((index.Options & ixUnique) ? QStringLiteral("UNIQUE ") : QString(), Quote(name), QualifiedName(table), body);
}

// Opens no transaction: if an index fails after the table was made, only a rollback by the caller
// removes the table. All statements are built before the first one runs, so an index without
// engine text throws while the database is still untouched.
void TEngineDialect::CreateTable(QSqlDatabase& db, const QString& table, const TFieldDefs& fields, const TIndexDefs& indexes) const
{
    CheckTableNames(table, fields);
    const QString context = QStringLiteral("创建表 [%1] 时出错").arg(table);
    const QString qualified = QualifiedName(table);
    QStringList cols;
    for (const TFieldDef& f : fields)
        cols << Quote(f.Name) + u' ' + ColumnType(f.DataType, f.Size) + (f.Required ? QStringLiteral(" NOT NULL") : QString());
    QStringList later;
    for (const TIndexDef& ix : indexes) {
        // The primary key becomes a constraint inside the column list: a required integer ID gives
        // (ID INTEGER NOT NULL, PRIMARY KEY (ID)). The other indexes wait in a list because their
        // table has to exist first.
        if (ix.Options & ixPrimary) {
            QStringList keys;
            for (const QString& k : ix.FieldList())
                keys << Quote(k);
            cols << (ix.Name.trimmed().isEmpty() ? QString() : QStringLiteral("CONSTRAINT %1 ").arg(Quote(ix.Name)))
                        + QStringLiteral("PRIMARY KEY (%1)").arg(keys.join(QStringLiteral(", ")));
            continue;
        }
        later << IndexStatement(table, ix);
    }
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(qualified, cols.join(QStringLiteral(", ")))))
        RaiseSqlError(context, q.lastError());
    for (const QString& sql : later)
        if (!q.exec(sql))
            RaiseSqlError(context, q.lastError());
}

namespace {
void Exec(QSqlDatabase& db, const QString& sql, const QString& context)
{
    QSqlQuery q(db);
    if (!q.exec(sql))
        RaiseSqlError(context, q.lastError());
}
}

bool TEngineDialect::TableExists(TCustomConnection* conn, const QString& table) const
{
    // Views are not in this list, so a view of the same name does not count as a table.
    for (const QString& t : conn->Db().tables(QSql::Tables))
        if (t.compare(table, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QStringList TEngineDialect::TableNames(TCustomConnection* conn) const
{
    QStringList names = conn->Db().tables(QSql::Tables);
    // The filter is virtual: a derived dialect hides its engine's tables by overriding
    // IsEngineTable alone.
    names.removeIf([this](const QString& n) { return IsEngineTable(n); });
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return names;
}

void TEngineDialect::MakeTable(TCustomConnection* conn, const QString& table, const TFieldDefs& fields,
                               const TIndexDefs& indexes, bool ownTransaction) const
{
    if (fields.isEmpty())
        throw Exception(QStringLiteral("字段定义不能为空."));
    // CreateTable checks the names too, but by then the old table would already be dropped.
    CheckTableNames(table, fields);
    const QString context = QStringLiteral("创建表 [%1] 时出错").arg(table);
    QSqlDatabase& db = conn->Db();
    if (ownTransaction && !db.transaction())
        RaiseSqlError(context, db.lastError());
    try {
        if (TableExists(conn, table))
            Exec(db, QStringLiteral("DROP TABLE %1").arg(QualifiedName(table)), context);
        CreateTable(db, table, fields, indexes);
        if (ownTransaction && !db.commit())
            RaiseSqlError(context, db.lastError());
    } catch (...) {
        // Ends the transaction after any failure, a failed commit included, so the connection is
        // not left inside it. Where the engine keeps DDL in transactions, this also brings back
        // the dropped table. Without ownTransaction the caller has to roll back.
        if (ownTransaction)
            db.rollback();
        throw;
    }
}

// Looks for the table before creating it and again after a failure. Two programs may both find
// nothing; one commits, the other's CREATE TABLE fails, and the second look turns that error into
// false. If the table is still absent, the original error goes on to the caller.
bool TEngineDialect::MakeNewTable(TCustomConnection* conn, const QString& table, const TFieldDefs& fields,
                                  const TIndexDefs& indexes) const
{
    if (fields.isEmpty())
        throw Exception(QStringLiteral("字段定义不能为空."));
    try {
        // On SQLite the write lock is taken at once: a table made before is seen here.
        TWriteTransaction write(conn, table);
        if (TableExists(conn, table))
            return false;
        CreateTable(conn->Db(), table, fields, indexes);
        write.Commit();
    } catch (const Exception&) {
        // Rolled back by now: made by another program meanwhile, it is there.
        if (TableExists(conn, table))
            return false;
        throw;
    }
    return true;
}

void TEngineDialect::EmptyTable(TCustomConnection* conn, const QString& table) const
{
    // DELETE keeps the table with its columns and indexes, and takes part in a transaction the
    // caller has open.
    Exec(conn->Db(), QStringLiteral("DELETE FROM %1").arg(QualifiedName(table)), QStringLiteral("清空表 [%1] 时出错").arg(table));
}

void TEngineDialect::DropTable(TCustomConnection* conn, const QString& table) const
{
    Exec(conn->Db(), QStringLiteral("DROP TABLE %1").arg(QualifiedName(table)), QStringLiteral("删除表 [%1] 时出错").arg(table));
}

void TEngineDialect::RenameTable(TCustomConnection* conn, const QString& table, const QString& newName) const
{
    CheckName(newName, TNameKind::Table);
    // The old name may carry an owner, but the new one is quoted as a single identifier: a dot in
    // it becomes part of the name.
    Exec(conn->Db(), QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(QualifiedName(table), Quote(newName)),
         QStringLiteral("表 [%1] 改名时出错").arg(table));
}

const TEngineDialect& TEngineDialect::Of(TEngineKind engine, QSqlDriver::DbmsType dbms)
{
    // Built once and kept until the program ends, so the references handed out stay valid and
    // SharesIndexTextWith can compare addresses. The ODBC dialects are built from the plain ones
    // and must be declared after them.
    static const TLocalFolderDialect localFolder;
    static const TSqliteDialect sqlite;
    static const TPostgresDialect postgres;
    static const TEngineDialect other;
    static const TOdbcDialect odbcSqlite(sqlite), odbcPostgres(postgres), odbcOther(other);
    switch (engine) {
    case TEngineKind::Standard: return localFolder;
    case TEngineKind::Sqlite: return sqlite;
    case TEngineKind::Postgres: return postgres;
    // Only these two kinds look at dbms: PostgreSQL behind ODBC gets odbcPostgres, while a server
    // that is neither SQLite nor PostgreSQL gets odbcOther.
    case TEngineKind::Odbc:
    case TEngineKind::Plugin:
        break;
    }
    if (dbms == QSqlDriver::SQLite)
        return odbcSqlite;
    if (dbms == QSqlDriver::PostgreSQL)
        return odbcPostgres;
    return odbcOther;
}

const TEngineDialect& TEngineDialect::Of(const QSqlDatabase& db)
{
    return Of(EngineOfQtDriver(db.driverName()), DbmsOf(db));
}

const TEngineDialect& TEngineDialect::OfDriver(const QString& driver)
{
    // An ODBC alias gets odbcOther here even if PostgreSQL is behind it. That serves questions
    // asked before connecting, such as TakesLogin in TDatabase::Open; SQL for an open connection
    // needs the dialect chosen by its DBMS.
    return Of(EngineOfDriver(driver), QSqlDriver::UnknownDbms);
}

std::optional<TBoundLiteral> TEngineDialect::BindLiteral(const QString&, const QString&, bool) const
{
    return std::nullopt;
}
