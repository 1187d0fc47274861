#pragma once
#include "platform/data/FieldType.h"
#include <QList>
#include <QSqlDatabase>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

class QSqlQuery;
class TEngineDialect;
class TPreparedStatements;
struct sqlite3_stmt;
using TRecord = QList<QVariant>;

// The rows of one select statement, read on demand in either direction from a
// position. A forward stream stays open so that reading on from where the last
// read stopped costs nothing; a jump re-runs the statement from an offset (or
// after a row the caller knows, by the order's key: see SetKeyset). On
// SQLite the rows are stepped and read straight from the engine's statement, each
// value made once in the form its field holds. On a paged engine (a server) each
// chunk of rows is read whole when its statement runs, so that no result is left
// open on the connection: a server connection runs one statement at a time, and
// another statement run meanwhile would cut an open result short. A jump into the second half of a
// big SQLite result reads its rows from the end instead, counting the rows in the
// same statement, so the position holds even when another process changed the rows.
// Given kept statements, a stream runs one prepared there for its text and gives it
// back when it ends.
class TRowSource {
public:
    TRowSource(QSqlDatabase db, const TEngineDialect& dialect, QString select, QString order, QString reverseOrder,
               QVariantList binds, QList<TFieldType> types, TPreparedStatements* prepared = nullptr);
    ~TRowSource();

    bool CanReverse() const { return !FReverseOrder.isEmpty(); }
    qint64 Count();
    std::optional<qint64> KnownCount() const { return FCount; }
    // A count given, or forgotten, lets go of the milestones of an earlier one.
    void SetKnownCount(std::optional<qint64> count);
    // Up to n rows from position `from` (counted from the end with `reverse`).
    // `after`, where given, is the row at from - 1 as the caller read it: a forward
    // read that cannot go on with its open statement then goes on after that row by
    // its keyset (see SetKeyset), and `from` only names the place it is given.
    QList<TRecord> Fetch(bool reverse, qint64 from, int n, const TRecord* after = nullptr);
    // The dataset's order is on these columns (as the statement reads them, each
    // ascending, no two rows alike in all of them), found in a row at `indexes`. A
    // forward read that must run its statement again then reads on after the last
    // row it gave, by those values, instead of from an offset: rows that other
    // processes insert or delete before that row meanwhile move no row past it.
    // Only for a statement that reads its FROM without a WHERE of its own.
    void SetKeyset(QStringList columns, QList<int> indexes);
    bool HasKeyset() const { return !FKeysetColumns.isEmpty(); }
    const QStringList& KeysetColumns() const { return FKeysetColumns; }
    // The keyset's values of the rows at stride - 1, 2 * stride - 1, ... as counted
    // with the known count: a forward read that must run its statement again from
    // far into the rows goes on after the milestone before its place, by the
    // keyset, and steps over fewer than `stride` rows, where an offset would step
    // over all rows before it. Empty: none.
    void SetMilestones(QList<QVariantList> keys, qint64 stride);
    static constexpr qint64 MilestoneStride = 4096;
    // Columns of type ftUnknown (a computed column, whose type a SQLite statement
    // does not declare) take the type of their value in the first row: an integer
    // ftLargeint, a float ftFloat, bytes ftBlob, anything else ftMemo. The statement
    // that reads that row goes on giving the rows from the first, so it runs once.
    // Gives every column's type.
    QList<TFieldType> TypeFromFirstRow();
    // Only these columns are read into rows (the others stay NULL); empty: all. A
    // pass that looks at a few columns of every row reads no more than it needs.
    void SetWantedColumns(const QList<bool>& wanted) { FWanted = wanted; }
    void Reset();
    const QString& Select() const { return FSelect; }
    // Runs `sql`, whose columns are those of a row and then the row's position, and
    // gives the position of the first row that `accept` takes (the row in `row`), or
    // nothing. One statement: the rows and their positions come from one state of
    // the table, whatever other processes write meanwhile.
    std::optional<qint64> FindRow(const QString& sql, const QVariantList& binds,
                                  const std::function<bool(const TRecord&)>& accept, TRecord* row);

private:
    struct TStmtCloser {
        void operator()(sqlite3_stmt* stmt) const;
    };
    struct Stream {
        std::unique_ptr<QSqlQuery> Query;
        std::unique_ptr<sqlite3_stmt, TStmtCloser> Stmt;
        qint64 Next = 0;
        qint64 Start = 0;  // where the statement began reading
        qint64 End = 0;  // the chunk of a paged engine ends here
        bool Done = false;
        bool Stepped = false;  // the row at Next is stepped to already
        QString Sql;           // the statement's text, as kept statements know it
        bool Keyset = false;  // read after a row by its keyset: positions are the reader's
        TRecord Last;  // the last row a forward stream gave
        // A chunk of a paged engine, read whole when its statement ran; Taken is the
        // row stepped to.
        std::optional<QList<TRecord>> Rows;
        qsizetype Taken = -1;
        bool IsOpen() const { return Query || Stmt || Rows; }
    };
    void GiveBack(Stream& s);
    void Release(Stream& s);
    void BindSqlite(Stream& s, const QVariantList& binds);
    void Restart(Stream& s, bool reverse, qint64 from, int n, const TRecord* after = nullptr);
    bool KeysetHolds(const TRecord* row) const;
    void ReadChunk(Stream& s);
    bool NearerTheEnd(const Stream& s, qint64 from) const;
    bool Restarts(const Stream& s, qint64 from) const;
    const TRecord* Milestone(qint64 from, qint64* at);
    QList<TRecord> FetchFromEnd(qint64 from, int n);
    void Execute(Stream& s, const QString& sql, const QVariantList& binds);
    void PrepareSqlite(Stream& s, const QString& sql, const QVariantList& binds);
    bool StepRow(Stream& s);
    TRecord ReadRow(Stream& s) const;
    QSqlDatabase FDb;
    const TEngineDialect& FDialect;
    QString FSelect, FOrder, FReverseOrder;
    QVariantList FBinds;
    QList<TFieldType> FTypes;
    std::optional<qint64> FCount;
    QList<bool> FWanted;
    QStringList FKeysetColumns;
    QList<int> FKeysetIndexes;
    TPreparedStatements* FPrepared;
    QList<QVariantList> FMilestones;
    qint64 FStride = 0;
    TRecord FMilestoneRow;  // a milestone as a row, for Restart
    Stream FStreams[2];
};
