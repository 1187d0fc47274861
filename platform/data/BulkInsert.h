#pragma once
#include "platform/data/RawCell.h"
#include <QSqlDatabase>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <span>

// Appends many rows to one table of an open connection: several rows per prepared
// INSERT (one statement prepared for full batches, one for the shorter last batch),
// with the values bound as parameters. On PostgreSQL the rows of a table stream
// through COPY on the connection's client library; a target that takes no COPY (a
// view) gets the statements there, one batch running on the server while the next
// one is gathered. On SQLite the statements run through the engine's own interface.
// The caller owns the transaction around the inserts.
class TBulkInsert {
public:
    // `table` and `columns` as they go into SQL, quoted by the target's rules.
    // `context` starts the message of every failure.
    TBulkInsert(QSqlDatabase db, const QString& table, const QStringList& columns, const QString& context);
    // Rows not sent yet are dropped; a statement still running is waited for.
    ~TBulkInsert();
    TBulkInsert(const TBulkInsert&) = delete;
    TBulkInsert& operator=(const TBulkInsert&) = delete;

    int RowsPerStatement() const;
    // One value per column, in the form the target column takes: NULL, bool, an
    // integer, double, QString (text, and exact decimals as digits), QDate, QTime,
    // QDateTime (wall-clock time), QByteArray. Raises Exception when a statement fails.
    void Add(const QVariantList& row);
    // One cell per column, each stored as its QVariant would be (a text cell as its
    // QString, a blob as its QByteArray). A target that writes them as they are
    // (TakesCells) is spared the QVariants.
    void Add(std::span<const TRawCell> row);
    // Whether a text cell goes to the target as the text it holds, for the target
    // column to read in its own type (a date spelled "yyyy-MM-dd" arrives as that
    // date): on PostgreSQL and SQLite through their own interfaces, not through
    // another Qt driver, where a text stays a text parameter.
    bool TakesCells() const;
    // Sends the rows gathered so far and waits until every statement has run.
    void Finish();

    class TBackEnd;

private:
    std::unique_ptr<TBackEnd> FBackEnd;
};
