/*
 * Spaces rowids apart so that a row can go between two others, and turns to a side table of places
 * once two neighbours leave no number between them. Prepare chooses the rowid or the place; the
 * caller inserts the row and then hands any place to Place, because the insert trigger has by then
 * put the row at the end. Natural tests for the side table on each call, so readers follow the
 * switch without being told.
 */
#include "platform/data/LocalTableOrder.h"
#include "platform/data/Connection.h"
#include "platform/data/SqlDialect.h"

#include <QSqlError>
#include <QSqlQuery>

using SqlDialect::QuoteSqlite;

namespace LocalTableOrder {

const QString OrderTable = QStringLiteral("qm$order");

namespace {

const QString Context = QStringLiteral("保持表 [%1] 的记录顺序时出错");

QSqlQuery Run(QSqlDatabase& db, const QString& sql, const QString& table, const QVariantList& binds = {})
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    bool ok = q.prepare(sql);
    for (int i = 0; ok && i < binds.size(); ++i)
        q.bindValue(i, binds[i]);
    if (!ok || !q.exec())
        RaiseSqlError(Context.arg(table), q.lastError());
    return q;
}

// No row and a NULL both give nullopt: MAX over no rows returns one NULL row, while a lookup by
// rowid may return none.
std::optional<qint64> Value(QSqlDatabase& db, const QString& sql, const QString& table, const QVariantList& binds = {})
{
    QSqlQuery q = Run(db, sql, table, binds);
    if (!q.next() || q.value(0).isNull())
        return std::nullopt;
    return q.value(0).toLongLong();
}

// Gives every row a place in rowid order, and the triggers that keep a place for
// every row any writer adds or deletes.
void Create(QSqlDatabase& db, const QString& table)
{
    const QString t = QuoteSqlite(table), o = QuoteSqlite(OrderTable);
    Run(db, QStringLiteral("CREATE TABLE %1 (row INTEGER PRIMARY KEY, pos INTEGER NOT NULL)").arg(o), table);
    // Rowids 3, 4 and 9 get places 65536, 131072 and 196608: the order stays, and each pair gains
    // room.
    Run(db, QStringLiteral("INSERT INTO %1 (row, pos) SELECT rowid, ROW_NUMBER() OVER (ORDER BY rowid) * %2 FROM %3")
                .arg(o).arg(Gap).arg(t), table);
    Run(db, QStringLiteral("CREATE INDEX %1 ON %2 (pos, row)").arg(QuoteSqlite(OrderTable + QStringLiteral("_pos")), o), table);
    // OR REPLACE overwrites a place still recorded under the same rowid: SQLite fires no delete
    // trigger for a row that a REPLACE removes unless recursive_triggers is on.
    Run(db, QStringLiteral("CREATE TRIGGER %1 AFTER INSERT ON %2 BEGIN INSERT OR REPLACE INTO %3 (row, pos) "
                           "VALUES (new.rowid, (SELECT IFNULL(MAX(pos), 0) FROM %3) + %4); END")
                .arg(QuoteSqlite(OrderTable + QStringLiteral("_insert")), t, o).arg(Gap), table);
    Run(db, QStringLiteral("CREATE TRIGGER %1 AFTER DELETE ON %2 BEGIN DELETE FROM %3 WHERE row = old.rowid; END")
                .arg(QuoteSqlite(OrderTable + QStringLiteral("_delete")), t, o), table);
}

} // namespace

bool Exists(QSqlDatabase& db, const QString& schema)
{
    const QString master = schema.isEmpty() ? QStringLiteral("sqlite_master") : QuoteSqlite(schema) + QStringLiteral(".sqlite_master");
    QSqlQuery q(db);
    q.setForwardOnly(true);
    return q.exec(QStringLiteral("SELECT 1 FROM %1 WHERE type = 'table' AND name = '%2'").arg(master, OrderTable)) && q.next();
}

TSource Natural(QSqlDatabase& db, const QString& table, const QString& schema)
{
    const QString prefix = schema.isEmpty() ? QString() : QuoteSqlite(schema) + u'.';
    if (!Exists(db, schema))
        return {prefix + QuoteSqlite(table) + QStringLiteral(" t"), QStringLiteral("ORDER BY t.rowid"),
                QStringLiteral("ORDER BY t.rowid DESC")};
    // CROSS JOIN makes SQLite walk the order table first, so its (pos, row) index can deliver the
    // rows already sorted. A row without a place would drop out of this join, so the triggers have
    // to cover every insert.
    return {QStringLiteral("%1%2 o CROSS JOIN %1%3 t ON t.rowid = o.row").arg(prefix, QuoteSqlite(OrderTable), QuoteSqlite(table)),
            QStringLiteral("ORDER BY o.pos, o.row"), QStringLiteral("ORDER BY o.pos DESC, o.row DESC")};
}

QVariant Prepare(QSqlDatabase& db, const QString& table, const QVariant& after, std::optional<qint64>* place, bool* created)
{
    const QString t = QuoteSqlite(table), o = QuoteSqlite(OrderTable);
    place->reset();
    *created = false;
    bool ordered = Exists(db);
    if (!ordered) {
        if (!after.isValid() || after.isNull())
            return Value(db, QStringLiteral("SELECT MAX(rowid) FROM %1").arg(t), table).value_or(0) + Gap;
        const qint64 hi = after.toLongLong();
        const auto lo = Value(db, QStringLiteral("SELECT MAX(rowid) FROM %1 WHERE rowid < ?").arg(t), table, {hi});
        if (!lo)
            return hi - Gap;
        // Rowids 65536 and 131072 give 98304; 7 and 8 leave no whole number between them, so the
        // order table is made.
        if (hi - *lo >= 2)
            return *lo + (hi - *lo) / 2;
        Create(db, table);
        *created = true;
    }
    // The order table keeps the order; the row takes the engine's rowid.
    const auto hi = after.isValid() && !after.isNull()
        ? Value(db, QStringLiteral("SELECT pos FROM %1 WHERE row = ?").arg(o), table, {after.toLongLong()})
        : std::nullopt;
    if (!hi)
        return QVariant();  // at the end, where the trigger puts it
    // With places 100 and 101 there is no room: places from 101 up move by 65536, 101 becoming
    // 65637, and the new row gets 100 + 32768 = 32868.
    const auto lo = Value(db, QStringLiteral("SELECT MAX(pos) FROM %1 WHERE pos < ?").arg(o), table, {*hi});
    if (!lo) {
        *place = *hi - Gap;
    } else if (*hi - *lo >= 2) {
        *place = *lo + (*hi - *lo) / 2;
    } else {
        // Places, not rowids, move to make room.
        Run(db, QStringLiteral("UPDATE %1 SET pos = pos + %2 WHERE pos >= ?").arg(o).arg(Gap), table, {*hi});
        *place = *lo + Gap / 2;
    }
    return QVariant();
}

// Must follow the insert: the trigger creates the line this updates, and before that the UPDATE
// matches nothing.
void Place(QSqlDatabase& db, qint64 rowid, qint64 place)
{
    Run(db, QStringLiteral("UPDATE %1 SET pos = ? WHERE row = ?").arg(QuoteSqlite(OrderTable)), OrderTable, {place, rowid});
}

void Copy(QSqlDatabase& from, QSqlDatabase& into, const QString& intoTable)
{
    if (!Exists(from))
        return;
    // The rows must already be in `into`: Create numbers those it finds, and the updates below
    // overwrite these numbers with the source's places.
    Create(into, intoTable);
    QSqlQuery source = Run(from, QStringLiteral("SELECT row, pos FROM %1").arg(QuoteSqlite(OrderTable)), intoTable);
    QSqlQuery target(into);
    if (!target.prepare(QStringLiteral("UPDATE %1 SET pos = ? WHERE row = ?").arg(QuoteSqlite(OrderTable))))
        RaiseSqlError(Context.arg(intoTable), target.lastError());
    while (source.next()) {
        target.bindValue(0, source.value(1));
        target.bindValue(1, source.value(0));
        if (!target.exec())
            RaiseSqlError(Context.arg(intoTable), target.lastError());
    }
}

} // namespace LocalTableOrder
