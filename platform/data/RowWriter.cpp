/*
 * Builds parameterised INSERT, UPDATE and DELETE statements from records and reads the written row
 * back, so that an insert or update can return what the table stored. These writes pass their work
 * to Write, which on SQLite wraps it in a transaction of its own unless one is already open.
 * IdentityWhere supplies the condition that makes a stale row match nothing, and the count of
 * affected rows then tells. Begin, Commit and Rollback bracket a batch through FOwnTransaction,
 * which makes Write run the work as it is. Records, T.Fields and T.Columns share one index;
 * ReadRow puts the rowid after the fields.
 */
#include "platform/data/RowWriter.h"
#include "platform/data/Connection.h"
#include "platform/data/LocalTableOrder.h"
#include "platform/data/EngineDialect.h"
#include "platform/data/SqlDialect.h"
#include "platform/data/SqliteFile.h"
#include "platform/base/Exception.h"

#include <QSqlError>
#include <QSqlQuery>
#include <sqlite3.h>

TRowWriter::TRowWriter(QSqlDatabase db, TRowTarget target)
    : FDb(std::move(db)), T(std::move(target))
{
}

bool TRowWriter::IsSqlite() const
{
    return T.Conn->Dialect().NativeApi() == TNativeApi::Sqlite;
}

QVariant TRowWriter::Bind(const QVariant& v, TFieldType type) const
{
    if (v.isNull())
        return QVariant(v.metaType());
    // A variant holding a null QString is not itself null, yet the SQL driver would bind it as
    // NULL. The empty literal keeps an empty text apart from a missing value.
    if (v.metaType().id() == QMetaType::QString && v.toString().isNull())
        return QStringLiteral("");
    return T.Conn->Dialect().FieldValue(v, type);
}

QSqlQuery TRowWriter::Exec(const QString& sql, const QVariantList& binds, const QString& context)
{
    // Binding is by position: binds[i] fills the i-th "?", so callers must append values in the
    // order their placeholders stand in the SQL.
    QSqlQuery q(FDb);
    q.prepare(sql);
    for (int i = 0; i < binds.size(); ++i)
        q.bindValue(i, binds[i]);
    if (!q.exec())
        RaiseSqlError(context, q.lastError());
    return q;
}

// By the primary key (or the rowid where there is none) and by the values the row
// had when it was read: a row another user changed or deleted since is not found,
// so the write is refused rather than made over their change, and another row
// under a rowid that was freed is not this row. Each value compares as the engine
// stores it (TEngineDialect::SameValue), NULL as NULL.
QStringList TRowWriter::IdentityWhere(const TRecord& row, QVariantList* binds) const
{
    QStringList where;
    for (int k = 0; k < T.KeyColumns.size(); ++k) {
        // The rowid's index lies past the fields, so it has no field type to convert by and is
        // bound as it was read.
        const int idx = T.KeyIndexes[k];
        where << QStringLiteral("%1 = ?").arg(T.KeyColumns[k]);
        *binds << (idx < T.Fields.size() ? Bind(row.value(idx), T.Fields[idx].DataType) : row.value(idx));
    }
    const TEngineDialect& dialect = T.Conn->Dialect();
    for (int i = 0; i < T.Fields.size(); ++i) {
        // Computed fields have no column to compare, and key columns are already in the condition.
        if (T.Columns.value(i).isEmpty() || T.KeyIndexes.contains(i))
            continue;
        const QString column = SqlDialect::Quote(T.Conn, T.Columns[i]);
        const QVariant old = row.value(i);
        // In SQL "= NULL" is not true even for a NULL, so a missing value needs IS NULL, which
        // takes no bind.
        if (old.isNull()) {
            where << column + QStringLiteral(" IS NULL");
            continue;
        }
        // With no comparison for the type, the column stays out of the condition, and a change to
        // it alone does not stop the write.
        const QString same = dialect.SameValue(T.Fields[i].DataType);
        if (same.isEmpty())
            continue;
        where << same.arg(column);
        const QVariant bound = Bind(old, T.Fields[i].DataType);
        // The pattern may name the value more than once. With two "?" in it the value is appended
        // twice; otherwise the binds after it would shift to the wrong placeholders.
        for (qsizetype n = same.count(u'?'); n > 0; --n)
            *binds << bound;
    }
    return where;
}

TRecord TRowWriter::ReadRow(const QString& where, const QVariantList& binds)
{
    // A computed field is selected as NULL to hold its place, so result column i is still field i.
    // The rowid, when wanted, comes last, at index T.Fields.size(). A failed query or a row not
    // found gives an empty record, for which callers substitute the values they already have.
    QStringList cols;
    for (int i = 0; i < T.Fields.size(); ++i)
        cols << (T.Columns.value(i).isEmpty() ? QStringLiteral("NULL") : SqlDialect::Quote(T.Conn, T.Columns[i]));
    if (T.RowidIndex >= 0)
        cols << QStringLiteral("rowid");
    QSqlQuery q(FDb);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(cols.join(QStringLiteral(", ")), T.Table, where));
    for (int i = 0; i < binds.size(); ++i)
        q.bindValue(i, binds[i]);
    TRecord row;
    if (q.exec() && q.next()) {
        for (int i = 0; i < T.Fields.size(); ++i)
            row << ToFieldValue(q.value(i), T.Fields[i].DataType);
        if (T.RowidIndex >= 0)
            row << q.value(int(T.Fields.size()));
    }
    return row;
}

void TRowWriter::BeginChecked()
{
    // A connection to a file that another process has since replaced or renamed
    // must not write: the rows would go to a file no one reads.
    for (int attempt = 0;; ++attempt) {
        // The file is checked after the transaction has begun; checking before it would leave a
        // gap in which the file could be replaced.
        BeginSqliteWrite(FDb, T.Name);
        if (!FileIsCurrent || FileIsCurrent())
            return;
        RollbackSqliteWrite(FDb);
        // Attempts 0, 1 and 2 may reopen the file; the fourth failed check, at attempt 3, gives
        // up. Without ReopenFile the first one does.
        if (attempt == 3 || !ReopenFile)
            throw Exception(QStringLiteral("表 [%1] 已经被另一用户替换,请重新打开.").arg(T.Name));
        // Work that follows must go through FDb, since a handle taken earlier belongs to the old
        // connection.
        FDb = ReopenFile();
    }
}

template <class F>
auto TRowWriter::Write(F&& work) -> decltype(work())
{
    // Other engines get no handle here, so their single writes run without a transaction from
    // Write.
    sqlite3* handle = IsSqlite() ? SqliteHandle(FDb) : nullptr;
    // Autocommit is off while a transaction is open on the connection, even one begun elsewhere.
    // The work then joins it, and whoever began it commits or rolls back.
    if (!handle || FOwnTransaction || !sqlite3_get_autocommit(handle))
        return work();
    BeginChecked();
    try {
        // A void result cannot be held in a variable, so work such as Delete's needs its own
        // branch.
        if constexpr (std::is_void_v<decltype(work())>) {
            work();
            CommitSqliteWrite(FDb, T.Name);
        } else {
            // The result is held until the commit succeeds, so a failed commit that throws returns
            // no row. The handler below covers the commit as well as the work.
            auto result = work();
            CommitSqliteWrite(FDb, T.Name);
            return result;
        }
    } catch (...) {
        RollbackSqliteWrite(FDb);
        throw;
    }
}

TRecord TRowWriter::Insert(const TRecord& row, const TRecord* after)
{
    return Write([&] {
        QVariant rowid;
        std::optional<qint64> place;
        if (!T.OrderTable.isEmpty() && IsSqlite()) {
            bool created = false;
            // An invalid rowid from here leaves the choice to SQLite, and lastInsertId reports it
            // after the insert.
            rowid = LocalTableOrder::Prepare(FDb, T.OrderTable, after ? after->value(T.RowidIndex) : QVariant(), &place, &created);
            // Or-ed in, so that a later insert that creates nothing does not wipe a change the
            // caller has yet to take.
            FOrderChanged |= created;
        }
        QStringList cols, marks;
        QVariantList binds;
        for (int i = 0; i < T.Fields.size(); ++i) {
            // A null field is left out of the statement so that the column's default can apply;
            // reading the row back shows it.
            if (T.Columns.value(i).isEmpty() || row.value(i).isNull())
                continue;
            cols << SqlDialect::Quote(T.Conn, T.Columns[i]);
            marks << QStringLiteral("?");
            binds << Bind(row[i], T.Fields[i].DataType);
        }
        if (rowid.isValid()) {
            cols << QStringLiteral("rowid");
            marks << QStringLiteral("?");
            binds << rowid;
        }
        // With no values to store, an empty column list would not be valid SQL on SQLite, hence
        // DEFAULT VALUES.
        QString sql = cols.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(T.Table)
                                     : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(T.Table, cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
        // The engine may fill in the key itself, so it is asked for the key it stored. A rowid
        // needs no RETURNING, as it is known or comes from lastInsertId.
        const bool returning = T.Conn->Dialect().ReturnsInsertedKey() && T.RowidIndex < 0 && !T.KeyColumns.isEmpty();
        if (returning)
            sql += QStringLiteral(" RETURNING ") + T.KeyColumns.join(QStringLiteral(", "));
        QSqlQuery q = Exec(sql, binds, QStringLiteral("向表 [%1] 插入记录时出错").arg(T.Name));
        if (T.RowidIndex >= 0) {
            if (!rowid.isValid())
                rowid = q.lastInsertId();
            // The place is recorded against the rowid, so this must wait until the rowid is known.
            if (place)
                LocalTableOrder::Place(FDb, rowid.toLongLong(), *place);
            const TRecord fresh = ReadRow(QStringLiteral("rowid = ?"), {rowid});
            return fresh.isEmpty() ? row : fresh;
        }
        QVariantList key;
        QStringList where;
        const bool returned = returning && q.next();
        for (int k = 0; k < T.KeyColumns.size(); ++k) {
            where << QStringLiteral("%1 = ?").arg(T.KeyColumns[k]);
            const int idx = T.KeyIndexes[k];
            // RETURNING lists the columns in KeyColumns order, so value(k) is key k. Otherwise the
            // key is taken from the values just inserted.
            key << (returned ? q.value(k) : Bind(row.value(idx), T.Fields[idx].DataType));
        }
        const TRecord fresh = where.isEmpty() ? TRecord() : ReadRow(where.join(QStringLiteral(" AND ")), key);
        return fresh.isEmpty() ? row : fresh;
    });
}

TRecord TRowWriter::Update(const TRecord& original, const TRecord& changed)
{
    QStringList sets;
    QVariantList binds;
    for (int i = 0; i < T.Fields.size(); ++i) {
        if (T.Columns.value(i).isEmpty() || changed.value(i) == original.value(i))
            continue;
        sets << QStringLiteral("%1 = ?").arg(SqlDialect::Quote(T.Conn, T.Columns[i]));
        binds << Bind(changed[i], T.Fields[i].DataType);
    }
    // Nothing differs, so no transaction is opened and the row is not checked for changes by
    // others.
    if (sets.isEmpty())
        return original;
    return Write([&] {
        // The SET placeholders come before those of WHERE, so the new values go first and
        // IdentityWhere appends the old ones. For "SET a = ?, b = ? WHERE id = ?" the order is a,
        // b, id.
        QVariantList all = binds;
        const QStringList where = IdentityWhere(original, &all);
        const QSqlQuery q = Exec(QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(T.Table, sets.join(QStringLiteral(", ")), where.join(QStringLiteral(" AND "))),
                                 all, QStringLiteral("修改表 [%1] 的记录时出错").arg(T.Name));
        // No match means that the key or a compared value is no longer as it was read. The
        // exception makes Write roll back a transaction it began itself.
        if (q.numRowsAffected() == 0)
            throw Exception(QStringLiteral("表 [%1] 中要修改的记录已经被另一用户删除或改动.").arg(T.Name));
        // The key may have changed with the edit; the rowid never does.
        QVariantList key;
        QStringList keyWhere;
        if (T.RowidIndex >= 0) {
            keyWhere << QStringLiteral("rowid = ?");
            key << original.value(T.RowidIndex);
        } else {
            for (int k = 0; k < T.KeyColumns.size(); ++k) {
                keyWhere << QStringLiteral("%1 = ?").arg(T.KeyColumns[k]);
                const int idx = T.KeyIndexes[k];
                key << Bind(changed.value(idx), T.Fields[idx].DataType);
            }
        }
        const TRecord fresh = ReadRow(keyWhere.join(QStringLiteral(" AND ")), key);
        return fresh.isEmpty() ? changed : fresh;
    });
}

void TRowWriter::Delete(const TRecord& row)
{
    Write([&] {
        QVariantList binds;
        const QStringList where = IdentityWhere(row, &binds);
        const QSqlQuery q = Exec(QStringLiteral("DELETE FROM %1 WHERE %2").arg(T.Table, where.join(QStringLiteral(" AND "))),
                                 binds, QStringLiteral("删除表 [%1] 的记录时出错").arg(T.Name));
        if (q.numRowsAffected() == 0)
            throw Exception(QStringLiteral("表 [%1] 中要删除的记录已经被另一用户删除或改动.").arg(T.Name));
    });
}

bool TRowWriter::TakeOrderChanged()
{
    // Reads and clears the flag in one step, so a change is reported once.
    return std::exchange(FOrderChanged, false);
}

bool TRowWriter::Begin()
{
    // On SQLite a replaced file is reported by an exception; false comes from another engine
    // refusing to start a transaction.
    if (IsSqlite())
        BeginChecked();
    else if (!FDb.transaction())
        return false;
    FOwnTransaction = true;
    return true;
}

void TRowWriter::Commit()
{
    // Cleared first, so InTransaction is false even if the commit raises an error.
    FOwnTransaction = false;
    if (IsSqlite())
        CommitSqliteWrite(FDb, T.Name);
    else if (!FDb.commit())
        RaiseSqlError(QStringLiteral("应用修改时出错"), FDb.lastError());
}

void TRowWriter::Rollback()
{
    FOwnTransaction = false;
    if (IsSqlite())
        RollbackSqliteWrite(FDb);
    else
        FDb.rollback();
}

void TRowWriter::Run(const QString& sql)
{
    QSqlQuery q(FDb);
    if (!q.exec(sql))
        RaiseSqlError(QStringLiteral("应用修改时出错"), q.lastError());
}
