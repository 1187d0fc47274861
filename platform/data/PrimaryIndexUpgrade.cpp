#include "platform/data/PrimaryIndexUpgrade.h"
#include "platform/data/Connection.h"
#include "platform/data/EngineDialect.h"
#include "platform/data/FaultPoint.h"
#include "platform/data/SqlDialect.h"
#include "platform/data/SqliteFile.h"
#include "platform/data/WriteTransaction.h"

#include <QFileInfo>
#include <QHash>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <optional>
#include <sqlite3.h>

using SqlDialect::QuoteSqlite;

namespace {

QString TextLiteral(const QString& text)
{
    return u'\'' + QString(text).replace(u'\'', QStringLiteral("''")) + u'\'';
}

// Runs statements on the file for one table, raising with the table's name.
class TKeyStatements {
public:
    TKeyStatements(QSqlDatabase& db, const QString& table)
        : FQuery(db), FContext(QStringLiteral("修改表 [%1] 时出错").arg(table))
    {
        FQuery.setForwardOnly(true);
    }
    QSqlQuery& Run(const QString& sql)
    {
        if (!FQuery.exec(sql))
            RaiseSqlError(FContext, FQuery.lastError());
        return FQuery;
    }

private:
    QSqlQuery FQuery;
    QString FContext;
};

// A table that holds its primary index as a unique index: its names as stored, its
// CREATE TABLE text and the key's columns as PRIMARY KEY takes them (collation and
// order kept).
struct TOldKeyedTable {
    QString Table;
    QString Index;
    QString CreateSql;
    QStringList KeyColumns;
};

// The column definitions of a CREATE TABLE text: what stands between its first
// parenthesis outside quoted names and its last one; nothing when options follow
// the last one (a table made so is none of ours).
std::optional<QString> ColumnDefinitions(const QString& createSql)
{
    QChar quote;
    for (qsizetype i = 0; i < createSql.size(); ++i) {
        const QChar c = createSql.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == u'"' || c == u'\'' || c == u'`')
            quote = c;
        else if (c == u'[')
            quote = u']';
        else if (c == u'(') {
            const qsizetype close = createSql.lastIndexOf(u')');
            if (close <= i || !createSql.mid(close + 1).trimmed().isEmpty())
                return std::nullopt;
            return createSql.mid(i + 1, close - i - 1);
        }
    }
    return std::nullopt;
}

// The table when it has no key and holds a unique index of that name over columns
// only. A single INTEGER column would make the key the rowid, which would renumber
// the rows: such a table is left as it is.
std::optional<TOldKeyedTable> OldKeyedTable(QSqlDatabase& db, const QString& table, const QString& index)
{
    TKeyStatements s(db, table);
    QSqlQuery& q = s.Run(QStringLiteral("SELECT name, sql FROM main.sqlite_master WHERE type = 'table' AND name = %1 COLLATE NOCASE")
                             .arg(TextLiteral(table)));
    if (!q.next())
        return std::nullopt;
    TOldKeyedTable old{q.value(0).toString(), QString(), q.value(1).toString(), {}};
    s.Run(QStringLiteral("PRAGMA main.table_info(%1)").arg(QuoteSqlite(old.Table)));
    QHash<QString, QString> declared;
    while (q.next()) {
        if (q.value(5).toInt() > 0)
            return std::nullopt;
        declared.insert(q.value(1).toString(), q.value(2).toString());
    }
    s.Run(QStringLiteral("SELECT name, sql FROM main.sqlite_master WHERE type = 'index' AND tbl_name = %1 AND name = %2 COLLATE NOCASE")
              .arg(TextLiteral(old.Table), TextLiteral(index)));
    if (!q.next() || !q.value(1).toString().trimmed().startsWith(QStringLiteral("CREATE UNIQUE"), Qt::CaseInsensitive))
        return std::nullopt;
    old.Index = q.value(0).toString();
    s.Run(QStringLiteral("PRAGMA main.index_xinfo(%1)").arg(QuoteSqlite(old.Index)));
    QStringList columns;
    while (q.next()) {
        if (q.value(5).toInt() == 0)
            continue;  // the rowid of the entry
        const QString column = q.value(2).toString();
        if (column.isEmpty())
            return std::nullopt;  // an expression
        QString key = QuoteSqlite(column);
        if (q.value(4).toString().compare(QStringLiteral("BINARY"), Qt::CaseInsensitive) != 0)
            key += QStringLiteral(" COLLATE ") + q.value(4).toString();
        if (q.value(3).toInt() != 0)
            key += QStringLiteral(" DESC");
        old.KeyColumns << key;
        columns << column;
    }
    if (old.KeyColumns.isEmpty() || !ColumnDefinitions(old.CreateSql))
        return std::nullopt;
    if (columns.size() == 1 && declared.value(columns.first()).compare(QStringLiteral("INTEGER"), Qt::CaseInsensitive) == 0)
        return std::nullopt;
    return old;
}

// The table made again under its name with the key: a new table beside it takes its
// rows with their rowids, the old one goes, the new one takes its name, and the
// other indexes and the triggers are made again.
void MakeAgainWithKey(QSqlDatabase& db, const TOldKeyedTable& old)
{
    TKeyStatements s(db, old.Table);
    QStringList later;
    QSqlQuery& q = s.Run(QStringLiteral("SELECT sql FROM main.sqlite_master WHERE type IN ('index', 'trigger') AND tbl_name = %1 "
                                        "AND sql IS NOT NULL AND name <> %2 ORDER BY rowid")
                             .arg(TextLiteral(old.Table), TextLiteral(old.Index)));
    while (q.next())
        later << q.value(0).toString();
    const QString work = old.Table + QStringLiteral("$qmkey");
    s.Run(QStringLiteral("CREATE TABLE main.%1 (%2, CONSTRAINT %3 PRIMARY KEY (%4))")
              .arg(QuoteSqlite(work), *ColumnDefinitions(old.CreateSql), QuoteSqlite(old.Index),
                   old.KeyColumns.join(QStringLiteral(", "))));
    QStringList columns{QStringLiteral("rowid")};
    s.Run(QStringLiteral("PRAGMA main.table_info(%1)").arg(QuoteSqlite(work)));
    while (q.next())
        columns << QuoteSqlite(q.value(1).toString());
    s.Run(QStringLiteral("INSERT INTO main.%1 (%2) SELECT %2 FROM main.%3")
              .arg(QuoteSqlite(work), columns.join(u','), QuoteSqlite(old.Table)));
    s.Run(QStringLiteral("DROP TABLE main.%1").arg(QuoteSqlite(old.Table)));
    // A rename checks every view and trigger of the file against the tables there
    // are, and a view over the table, gone for this moment, would refuse it: the
    // older rule renames the table alone, and the view reads it again afterwards.
    const bool legacy = s.Run(QStringLiteral("PRAGMA legacy_alter_table")).next() && q.value(0).toInt() != 0;
    s.Run(QStringLiteral("PRAGMA legacy_alter_table=ON"));
    const auto restore = qScopeGuard([&db, legacy] {
        QSqlQuery(db).exec(legacy ? QStringLiteral("PRAGMA legacy_alter_table=ON") : QStringLiteral("PRAGMA legacy_alter_table=OFF"));
    });
    s.Run(QStringLiteral("ALTER TABLE main.%1 RENAME TO %2").arg(QuoteSqlite(work), QuoteSqlite(old.Table)));
    for (const QString& sql : std::as_const(later))
        s.Run(sql);
    FaultPoint("primary-key-made");
}

// Journal files go beside the file: a file the user may not write, or one in a
// folder the user may not write to, stays as it is.
bool MayWrite(QSqlDatabase& db)
{
    sqlite3* handle = SqliteHandle(db);
    if (!handle || sqlite3_db_readonly(handle, "main") != 0)
        return false;
    const char* file = sqlite3_db_filename(handle, "main");
    return file && *file && QFileInfo(QFileInfo(QString::fromUtf8(file)).absolutePath()).isWritable();
}

} // namespace

bool MakeUniqueIndexThePrimaryKey(TCustomConnection* conn, const QString& table, const QString& index)
{
    const TEngineDialect& dialect = conn->Dialect();
    if (dialect.HasTableFiles() || dialect.NativeApi() != TNativeApi::Sqlite || index.trimmed().isEmpty())
        return false;
    QSqlDatabase& db = conn->Db();
    if (!MayWrite(db) || !OldKeyedTable(db, table, index))
        return false;
    TWriteTransaction write(conn, table);
    // Another connection may have made the key meanwhile.
    const std::optional<TOldKeyedTable> old = OldKeyedTable(db, table, index);
    if (!old)
        return false;
    MakeAgainWithKey(db, *old);
    write.Commit();
    return true;
}
