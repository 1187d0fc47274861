#pragma once
#include "platform/data/FieldDefs.h"
#include <QSqlDatabase>
#include <QStringList>
#include <functional>

class QSqlQuery;
class TCustomConnection;
using TRecord = QList<QVariant>;

// What a dataset writes its rows into.
struct TRowTarget {
    TCustomConnection* Conn = nullptr;
    QString Table;          // as it goes into SQL
    QString Name;           // as messages name it
    QString OrderTable;     // the bare table name whose natural order inserts keep; empty: none
    TFieldDefs Fields;
    QStringList Columns;    // per field: its column in the table, empty when computed
    QStringList KeyColumns; // the row's identity: the primary key, or "rowid"
    QList<int> KeyIndexes;  // where the identity sits in a row
    int RowidIndex = -1;    // where a row carries its rowid, -1 when it does not
};

// Writes the rows of one dataset back to its table. A row is found by its primary
// key where the table has one, else by its rowid, together with the values it was
// read with, so that a row another user changed, deleted or moved is refused with a
// message (never written over their change, nor in its neighbour's place). On SQLite each write is one transaction
// begun at once (waiting within the busy timeout for another writer), in which new
// rowids and places are chosen; a table file that another process replaced
// meanwhile is opened again first.
class TRowWriter {
public:
    TRowWriter(QSqlDatabase db, TRowTarget target);

    QSqlDatabase& Db() { return FDb; }
    // Whether the connection still holds the file of the table's name, and how to
    // open that file instead (returns the new connection); unset for a database.
    std::function<bool()> FileIsCurrent;
    std::function<QSqlDatabase()> ReopenFile;

    // Each returns the row as the table now holds it.
    // `after`: the row the new one goes before (its rowid counts), null: at the end.
    TRecord Insert(const TRecord& row, const TRecord* after);
    TRecord Update(const TRecord& original, const TRecord& changed);
    void Delete(const TRecord& row);
    // Set by an insert that made the table keep its order in an order table.
    bool TakeOrderChanged();

    // Several writes as one transaction (cached updates); the writes above then run
    // inside it. False where the engine has no transactions.
    bool Begin();
    void Commit();
    void Rollback();
    bool InTransaction() const { return FOwnTransaction; }
    // Runs a statement of the transaction (savepoints).
    void Run(const QString& sql);

private:
    template <class F> auto Write(F&& work) -> decltype(work());
    void BeginChecked();
    bool IsSqlite() const;
    QVariant Bind(const QVariant& v, TFieldType type) const;
    QStringList IdentityWhere(const TRecord& row, QVariantList* binds) const;
    TRecord ReadRow(const QString& where, const QVariantList& binds);
    QSqlQuery Exec(const QString& sql, const QVariantList& binds, const QString& context);

    QSqlDatabase FDb;
    TRowTarget T;
    bool FOwnTransaction = false;
    bool FOrderChanged = false;
};
