/*
 * Serves a stored bytes value as a seekable device, fetching one piece by SQL whenever a read
 * falls outside the piece held. The constructor opens a cloned connection and its transaction,
 * OpenValue sets the statement and size, and close() gives up both, after which a new reader is
 * needed.
 */
#include "platform/data/PiecedBytesReader.h"
#include "platform/data/Connection.h"
#include "platform/data/EngineDialect.h"
#include "platform/base/Exception.h"

#include <QSqlError>
#include <QSqlQuery>

bool TPiecedBytesReader::Supported(const TCustomConnection* conn)
{
    // The pieces are read by statements, which also reach a PostgreSQL behind ODBC.
    return conn->Engine() == TEngineKind::Postgres
           || (conn->Engine() == TEngineKind::Odbc && conn->Dialect().Speaks().NativeApi() == TNativeApi::Postgres);
}

TPiecedBytesReader::TPiecedBytesReader(TCustomConnection* conn, const QString& what)
    : FConnName(NewConnectionName(QStringLiteral("qm_pieces"))),
      FPieceSize(conn->Engine() == TEngineKind::Odbc ? OdbcPieceSize : PieceSize)
{
    FDb = QSqlDatabase::cloneDatabase(conn->Db(), FConnName);
    QSqlQuery q(FDb);
    if (!FDb.open() || !q.exec(QStringLiteral("start transaction isolation level repeatable read read only"))) {
        // The error is copied before close() discards the connection. The constructor must close
        // here itself, as the destructor does not run for an object whose constructor throws.
        const QSqlError error = FDb.isOpen() ? q.lastError() : FDb.lastError();
        q = QSqlQuery();
        close();
        RaiseSqlError(QStringLiteral("不能读取%1").arg(what), error);
    }
}

TPiecedBytesReader::~TPiecedBytesReader()
{
    close();
}

// The clause is appended after arg() has run, so a "%1" inside it stays as written; it must bring
// its own leading space.
void TPiecedBytesReader::OpenValue(const QString& table, const QString& column, const QString& where, qint64 size)
{
    // Positions count from 1.
    FSql = QStringLiteral("select substring(%1 from ? for ?) from %2").arg(column, table) + where;
    FSize = size;
    FPiece.clear();
    if (isOpen())
        QIODevice::close();
    open(QIODevice::ReadOnly);
}

void TPiecedBytesReader::close()
{
    // A second close, such as the destructor's after an explicit one, finds no valid connection
    // and skips this. FDb must be let go before removeDatabase, which expects no handle still in
    // use.
    if (FDb.isValid()) {
        FDb.rollback();
        FDb.close();
        FDb = QSqlDatabase();
        QSqlDatabase::removeDatabase(FConnName);
    }
    FPiece.clear();
    QIODevice::close();
}

bool TPiecedBytesReader::Fetch(qint64 at)
{
    // With 1 MiB pieces a value of 2500000 bytes read from the start comes as 1048576, 1048576 and
    // 402848 bytes.
    const qint64 n = qMin(FPieceSize, FSize - at);
    QSqlQuery q(FDb);
    q.setForwardOnly(true);
    bool ok = q.prepare(FSql);
    q.bindValue(0, at + 1);
    q.bindValue(1, n);
    ok = ok && q.exec();
    if (!ok) {
        setErrorString(q.lastError().text());
        return false;
    }
    FPiece = q.next() ? q.value(0).toByteArray() : QByteArray();
    FPieceAt = at;
    // A missing row or a shorter value both fail here, as n is above zero for any position
    // readData asks for.
    if (FPiece.size() != n) {
        FPiece.clear();
        setErrorString(QStringLiteral("读取的内容比预期的短"));
        return false;
    }
    return true;
}

qint64 TPiecedBytesReader::readData(char* data, qint64 maxSize)
{
    // As much as is asked for: a short read would be taken for the end.
    qint64 done = 0;
    // pos() does not move until readData returns, so the current place is pos() plus what is
    // already copied.
    for (qint64 at = pos(); done < maxSize && at < FSize; at = pos() + done) {
        // Bytes copied before a failure are still handed over; -1 is returned only when there are
        // none.
        if ((at < FPieceAt || at >= FPieceAt + FPiece.size()) && !Fetch(at))
            return done > 0 ? done : -1;
        const qint64 n = qMin(maxSize - done, FPieceAt + FPiece.size() - at);
        memcpy(data + done, FPiece.constData() + (at - FPieceAt), size_t(n));
        done += n;
    }
    return done;
}
