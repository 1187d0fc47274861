#pragma once
#include "platform/data/FieldType.h"
#include <QList>
#include <QSqlDatabase>
#include <QVariant>
#include <memory>
#include <optional>

class QSqlQuery;
class TEngineDialect;
class TPreparedStatements;
struct sqlite3_stmt;
using TRecord = QList<QVariant>;

// The rows of one select statement, read on demand in either direction from a
// position. A forward stream stays open so that reading on from where the last
// read stopped costs nothing; a jump re-runs the statement from an offset. On
// SQLite the rows are stepped and read straight from the engine's statement, each
// value made once in the form its field holds. A jump into the second half of a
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
    void SetKnownCount(std::optional<qint64> count) { FCount = count; }
    // Up to n rows from position `from` (counted from the end with `reverse`).
    QList<TRecord> Fetch(bool reverse, qint64 from, int n);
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
    };
    void Release(Stream& s);
    void BindSqlite(Stream& s);
    void Restart(Stream& s, bool reverse, qint64 from, int n);
    bool NearerTheEnd(const Stream& s, qint64 from) const;
    QList<TRecord> FetchFromEnd(qint64 from, int n);
    void PrepareSqlite(Stream& s, const QString& sql);
    bool StepRow(Stream& s);
    TRecord ReadRow(Stream& s) const;
    QSqlDatabase FDb;
    const TEngineDialect& FDialect;
    QString FSelect, FOrder, FReverseOrder;
    QVariantList FBinds;
    QList<TFieldType> FTypes;
    std::optional<qint64> FCount;
    QList<bool> FWanted;
    TPreparedStatements* FPrepared;
    Stream FStreams[2];
};
