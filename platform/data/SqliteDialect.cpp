#include "platform/data/SqliteDialect.h"
#include "platform/data/Connection.h"
#include "platform/data/LocalTableFile.h"
#include "platform/data/SqlDialect.h"
#include "platform/data/SqliteFile.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlResult>
#include <limits>
#include <sqlite3.h>

QString TSqliteDialect::Quote(const QString& name) const
{
    return SqlDialect::QuoteSqlite(name);
}

QString TSqliteDialect::ColumnType(TFieldType type, int size) const
{
    return SqlDialect::SqliteDeclType(type, size);
}

QVariant TSqliteDialect::BindValue(const QVariant& value) const
{
    if (value.isNull())
        return value;
    switch (value.metaType().id()) {
    case QMetaType::QDate: return DateTimeText(value, ftDate);
    case QMetaType::QTime: return DateTimeText(value, ftTime);
    case QMetaType::QDateTime: return DateTimeText(value, ftDateTime);
    case QMetaType::Bool: return value.toBool() ? 1 : 0;
    default: return value;
    }
}

QVariant TSqliteDialect::FieldValue(const QVariant& value, TFieldType type) const
{
    if (IsDateTimeType(type))
        return DateTimeText(value, type);
    return TEngineDialect::FieldValue(value, type);
}

QString TSqliteDialect::StoredBytes(const QString& column) const
{
    return QStringLiteral("CAST(%1 AS BLOB)").arg(column);
}

QString TSqliteDialect::SqliteFileOf(TCustomConnection* conn, const QString&) const
{
    sqlite3* handle = SqliteHandle(conn->Db());
    return handle ? QString::fromUtf8(sqlite3_db_filename(handle, "main")) : QString();
}

QString TSqliteDialect::NarrowedByIndex(const QString& table, const QString& where) const
{
    return QStringLiteral(" where rowid in (select rowid from %1%2)").arg(table, where);
}

QString TSqliteDialect::Page(qint64 from, int, qint64* end) const
{
    *end = std::numeric_limits<qint64>::max();
    return QStringLiteral("LIMIT -1 OFFSET %1").arg(from);
}

QString TSqliteDialect::DescribeStatement(const QString& sql) const
{
    return QStringLiteral("SELECT * FROM (%1) qm_meta LIMIT 0").arg(sql);
}

// The declared type of each column as the statement tells it; a computed column
// has none and is typed by its value in the first row.
QList<TResultColumn> TSqliteDialect::DescribeResult(QSqlDatabase& db, const QString& sql, const QVariantList& binds) const
{
    QSqlQuery meta(db);
    meta.setForwardOnly(true);
    if (!meta.prepare(sql))
        RaiseSqlError(QStringLiteral("SQL语句无效"), meta.lastError());
    const QVariant handle = meta.result()->handle();
    sqlite3_stmt* stmt = qstrcmp(handle.typeName(), "sqlite3_stmt*") == 0 ? *static_cast<sqlite3_stmt* const*>(handle.constData())
                                                                          : nullptr;
    const int n = stmt ? sqlite3_column_count(stmt) : 0;
    QList<TResultColumn> columns;
    bool needRow = false;
    for (int i = 0; i < n; ++i) {
        TResultColumn c;
        c.Name = QString::fromUtf8(sqlite3_column_name(stmt, i));
        const char* decl = sqlite3_column_decltype(stmt, i);
        c.Type = decl ? SqlDialect::FieldTypeOfDecl(QString::fromUtf8(decl), &c.Size) : ftUnknown;
        needRow |= !decl;
        columns << c;
    }
    if (!needRow)
        return columns;
    for (int i = 0; i < binds.size(); ++i)
        meta.bindValue(i, binds[i]);
    if (!meta.exec())
        RaiseSqlError(QStringLiteral("执行SQL语句时出错"), meta.lastError());
    const bool row = meta.next();
    for (int i = 0; i < n; ++i) {
        if (columns[i].Type != ftUnknown)
            continue;
        const int st = row ? sqlite3_column_type(stmt, i) : SQLITE_TEXT;
        columns[i].Type = st == SQLITE_INTEGER ? ftLargeint : st == SQLITE_FLOAT ? ftFloat : st == SQLITE_BLOB ? ftBlob : ftMemo;
    }
    return columns;
}

QStringList TSqliteDialect::TableColumns(QSqlDatabase& db, const QString& table) const
{
    QSqlQuery info(db);
    info.exec(QStringLiteral("PRAGMA table_info(%1)").arg(SqlDialect::QuoteSqlite(table)));
    QStringList names;
    while (info.next())
        names << info.value(1).toString();
    return names;
}

void TSqliteDialect::CreateTable(QSqlDatabase& db, const QString& table, const TFieldDefs& fields, const TIndexDefs& indexes) const
{
    LocalTableFile::CreateInDb(db, table, fields, indexes);
}

void TSqliteDialect::ReadDefs(QSqlDatabase& db, const QString& table, TFieldDefs* fields, TIndexDefs* indexes) const
{
    LocalTableFile::ReadDefs(db, table, fields, indexes);
}

void TSqliteDialect::ReadIndexes(QSqlDatabase& db, const QString& table, TIndexDefs* indexes) const
{
    LocalTableFile::ReadDefs(db, table, nullptr, indexes);
}
