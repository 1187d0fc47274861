#pragma once
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <optional>

// The natural order of a local table: the order rows were inserted in, a row
// inserted before another taking its place there. Rows appended by a dataset leave
// room between their rowids, and a row goes between two by rowid while there is
// room. Where there is none (rows laid down one after the other by a bulk copy, or
// many inserts at one place), the file gains an order table ("qm$order": a place
// per rowid, kept by triggers for every writer) and the order is kept there, so
// that no existing row ever changes its rowid: rowids are what other processes
// know rows by. A file without the order table is ordered by rowid, and every
// SQLite reader can still read either kind.
namespace LocalTableOrder {

extern const QString OrderTable;
// Room left between appended rowids and between places.
constexpr qint64 Gap = 65536;

// Whether the file (schema: an attached one, empty for main) has an order table.
bool Exists(QSqlDatabase& db, const QString& schema = QString());

// The table under the alias "t" (columns are read as t.NAME and t.rowid) with the
// clauses for its natural order, forwards and backwards.
struct TSource {
    QString From;
    QString Order;
    QString Reverse;
};
TSource Natural(QSqlDatabase& db, const QString& table, const QString& schema = QString());

// Inside a write transaction: chooses where a new row goes, before the row of rowid
// `after` or at the end (after invalid). Returns the rowid to insert it with
// (invalid: the engine's choice); `place` receives the place to give the inserted
// row afterwards (Place) when the order table keeps the order. May create the
// order table (then `created` is set).
QVariant Prepare(QSqlDatabase& db, const QString& table, const QVariant& after, std::optional<qint64>* place,
                 bool* created);
void Place(QSqlDatabase& db, qint64 rowid, qint64 place);

// Copies the order of the table in `from` (when it has an order table) into the
// table of `into`, whose rows carry the same rowids.
void Copy(QSqlDatabase& from, QSqlDatabase& into, const QString& intoTable);

} // namespace LocalTableOrder
