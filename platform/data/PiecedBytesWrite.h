#pragma once
#include "platform/data/TableFileWrite.h"
#include "platform/data/WriteTransaction.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariantList>
#include <memory>
#include <optional>

class QIODevice;
class TCustomConnection;

// One value of bytes written into a row from a device in pieces, so that a large
// value is never held whole, and all of it inside one write transaction: a program
// that dies in the middle leaves the row as it was. The statement that writes the
// row names Value() where the bytes go. On SQLite (a database file or a table
// file) that value reserves the room, which the pieces fill once the row is
// written; on PostgreSQL the pieces first go into a large object of the
// transaction, which the statement reads into the row and which is dropped before
// the commit, so the row holds the bytes as any other of its rows; a PostgreSQL
// behind ODBC the same, by the same statements. Other engines take the bytes as
// one parameter (Supported() is false).
class TPiecedBytesWrite {
public:
    // How many bytes go at a time; through ODBC a quarter of that, as the driver
    // holds each piece several times over while it writes it into the statement.
    static constexpr qint64 PieceSize = 1024 * 1024;
    static constexpr qint64 OdbcPieceSize = PieceSize / 4;
    static bool Supported(const TCustomConnection* conn);

    // Begins the write transaction on `table`, whose `column` takes the bytes: `size`
    // bytes read from `content` from where it stands. A read that fails or ends
    // early raises a message naming `what`, and nothing is written.
    TPiecedBytesWrite(TCustomConnection* conn, const QString& table, const QString& column, QIODevice& content, qint64 size,
                      const QString& what);
    ~TPiecedBytesWrite();
    TPiecedBytesWrite(const TPiecedBytesWrite&) = delete;
    TPiecedBytesWrite& operator=(const TPiecedBytesWrite&) = delete;

    // The table's name in the statement.
    QString Table() const;
    // The SQL expression that stands for the bytes in the statement.
    QString Value() const;
    // Runs the statement that writes the row (parameters "?" bound in order) and
    // fills its bytes; `row` (a where clause) finds that one row afterwards.
    // The number of rows the statement wrote: the bytes are filled only when one.
    int Write(const QString& sql, const QVariantList& binds, const QString& row);
    void Commit();
    // Whether the write failed because the content could not be read (the
    // engine's failures may pass when tried again, this one does not).
    bool ContentFailed() const { return FContentFailed; }

private:
    void Run(const QString& sql, const QVariantList& binds, int* changed = nullptr, QVariant* first = nullptr);
    QByteArray NextPiece(qint64 done);
    void FillSqliteRow(const QString& row);
    void FillLargeObject();

    TCustomConnection* FConn;
    QString FTable;
    QString FColumn;
    QIODevice& FContent;
    qint64 FSize;
    qint64 FPieceSize;
    QString FWhat;
    std::optional<TTableFileWrite> FFileWrite;
    std::optional<TWriteTransaction> FTransaction;
    QSqlDatabase FDb;
    bool FSqlite = false;
    qint64 FObject = 0;
    bool FContentFailed = false;
};
