#pragma once
#include <QByteArray>
#include <QIODevice>
#include <QSqlDatabase>
#include <QString>

class TCustomConnection;

// One value of bytes of a row on PostgreSQL (by its own driver or through ODBC),
// read in pieces as they are asked for,
// so that a large value is never held whole. The reader has a connection of its
// own (the same server, database and login) in a read-only repeatable-read
// transaction that begins with the first statement run on Db(): the row found
// there and every piece read later are of one state of the database, whatever
// other connections write meanwhile, and those writers are not held up. The
// transaction ends when the reader closes.
class TPiecedBytesReader final : public QIODevice {
public:
    // Through ODBC a quarter of that: the driver holds each piece several times over.
    static constexpr qint64 PieceSize = 1024 * 1024;
    static constexpr qint64 OdbcPieceSize = PieceSize / 4;
    static bool Supported(const TCustomConnection* conn);

    // Connects; throws naming `what`.
    TPiecedBytesReader(TCustomConnection* conn, const QString& what);
    ~TPiecedBytesReader() override;
    TPiecedBytesReader(const TPiecedBytesReader&) = delete;
    TPiecedBytesReader& operator=(const TPiecedBytesReader&) = delete;

    // For the statements that find the row, in the reader's transaction.
    QSqlDatabase& Db() { return FDb; }
    // Opens the column of the row `where` (a where clause) finds, `size` bytes long,
    // for reading from its start.
    void OpenValue(const QString& table, const QString& column, const QString& where, qint64 size);

    bool isSequential() const override { return false; }
    qint64 size() const override { return FSize; }
    void close() override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    // Reads the piece that begins at `at`; small reads are served from it, one
    // statement a piece.
    bool Fetch(qint64 at);
    QSqlDatabase FDb;
    QString FConnName;
    QString FSql;
    qint64 FPieceSize;
    qint64 FSize = 0;
    QByteArray FPiece;
    qint64 FPieceAt = 0;
};
