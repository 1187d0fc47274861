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

std::optional<TBoundLiteral> TSqliteDialect::BindLiteral(const QString& parameter, const QString& text,
                                                        bool number) const
{
    const QString placeholder = QLatin1Char(':') + parameter;
    if (!number)
        return TBoundLiteral{placeholder, text};
    bool ok = false;
    const QString trimmed = text.trimmed();
    const qint64 whole = trimmed.toLongLong(&ok);
    if (ok)
        return TBoundLiteral{placeholder, whole};
    // A literal of digits too long for an integer is a real, as is one with a point.
    const double real = trimmed.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return TBoundLiteral{placeholder, real};
}

QVariant TSqliteDialect::FieldValue(const QVariant& value, TFieldType type) const
{
    if (IsDateTimeType(type))
        return DateTimeText(value, type);
    return TEngineDialect::FieldValue(value, type);
}

// Dates and times are text in the file, written by other programs perhaps in
// another form than ours ("T" between date and time, fewer digits): they compare as
// the moment they name. One stored as a number (a day count of another program) is
// read as a moment of its own reckoning and is left out of the comparison.
QString TSqliteDialect::SameValue(TFieldType type) const
{
    if (IsDateTimeType(type))
        return QStringLiteral("(julianday(%1) IS julianday(?) OR typeof(%1) IN ('integer', 'real'))");
    return QStringLiteral("%1 IS ?");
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

std::unique_ptr<TTableLock> TSqliteDialect::LockTable(TCustomConnection* conn, const QString& table, TTableLock::TMode mode) const
{
    return TTableLock::OnFile(SqliteFileOf(conn, table), mode);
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
// has none and stays ftUnknown, typed by its value in the first row when the rows
// are read (TRowSource::TypeFromFirstRow), so the statement is not run for it here.
QList<TResultColumn> TSqliteDialect::DescribeResult(QSqlDatabase& db, const QString& sql, const QVariantList&) const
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
    for (int i = 0; i < n; ++i) {
        TResultColumn c;
        c.Name = QString::fromUtf8(sqlite3_column_name(stmt, i));
        const char* decl = sqlite3_column_decltype(stmt, i);
        c.Type = decl ? SqlDialect::FieldTypeOfDecl(QString::fromUtf8(decl), &c.Size) : ftUnknown;
        columns << c;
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

bool TSqliteDialect::HoldsName(const QString& name, TNameKind kind) const
{
    return TEngineDialect::HoldsName(name, kind) && (kind != TNameKind::Table || !name.contains(u'.'));
}

void TSqliteDialect::CreateTable(QSqlDatabase& db, const QString& table, const TFieldDefs& fields, const TIndexDefs& indexes) const
{
    CheckTableNames(table, fields);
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
