/*
 * Writes one large value into a row piece by piece within a transaction. The constructor begins
 * it, the caller builds a statement from Table() and Value(), Write runs that statement and moves
 * the content, and Commit ends the work. FSqlite decides the order: SQLite needs the row before
 * its bytes, PostgreSQL needs the bytes before the row.
 */
#include "platform/data/PiecedBytesWrite.h"
#include "platform/data/Connection.h"
#include "platform/data/EngineDialect.h"
#include "platform/data/FaultPoint.h"
#include "platform/data/LocalTableFile.h"
#include "platform/data/SqliteFile.h"
#include "platform/base/Exception.h"

#include <QIODevice>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <sqlite3.h>

bool TPiecedBytesWrite::Supported(const TCustomConnection* conn)
{
    switch (conn->Engine()) {
    case TEngineKind::Standard:
    case TEngineKind::Sqlite:
    case TEngineKind::Postgres: return true;
    // Through ODBC only the statements reach the engine, so a PostgreSQL behind it
    // takes the large object as well; other engines there have no statement that
    // adds to a value without rewriting it.
    case TEngineKind::Odbc: return conn->Dialect().Speaks().NativeApi() == TNativeApi::Postgres;
    default: return false;
    }
}

TPiecedBytesWrite::TPiecedBytesWrite(TCustomConnection* conn, const QString& table, const QString& column, QIODevice& content,
                                     qint64 size, const QString& what)
    : FConn(conn), FTable(table), FColumn(column), FContent(content), FSize(size),
      FPieceSize(conn->Engine() == TEngineKind::Odbc ? OdbcPieceSize : PieceSize), FWhat(what)
{
    if (conn->Engine() == TEngineKind::Standard) {
        // A table file is written by a connection of its own, under the file's lock.
        FFileWrite.emplace(conn->LocalFolder(), table);
        FDb = FFileWrite->Db();
        FSqlite = true;
        return;
    }
    // The transaction begins before lo_create, so the large object belongs to it and disappears on
    // a rollback.
    FTransaction.emplace(conn, table);
    FDb = conn->Db();
    FSqlite = conn->Engine() == TEngineKind::Sqlite;
    if (!FSqlite) {
        QVariant object;
        // With 0 the server picks an unused object id, which the later statements put in their
        // text.
        Run(QStringLiteral("select lo_create(0)"), {}, nullptr, &object);
        FObject = object.toLongLong();
    }
}

TPiecedBytesWrite::~TPiecedBytesWrite() = default;

QString TPiecedBytesWrite::Table() const
{
    return FFileWrite ? FConn->Dialect().QualifiedName(FTable) : FTable;
}

QString TPiecedBytesWrite::Value() const
{
    // The zeroblob must have the full final size, because writing through a blob handle cannot
    // make a value longer.
    return FSqlite ? QStringLiteral("zeroblob(%1)").arg(FSize) : QStringLiteral("lo_get(%1)").arg(FObject);
}

void TPiecedBytesWrite::Run(const QString& sql, const QVariantList& binds, int* changed, QVariant* first)
{
    QSqlQuery q(FDb);
    q.setForwardOnly(true);
    bool ok = q.prepare(sql);
    for (qsizetype i = 0; ok && i < binds.size(); ++i)
        q.bindValue(int(i), FConn->Dialect().BindValue(binds[i]));
    ok = ok && q.exec();
    if (!ok)
        RaiseSqlError(QStringLiteral("保存%1时出错").arg(FWhat), q.lastError());
    if (changed)
        *changed = q.numRowsAffected();
    // Without a result row `first` stays as it was, which lets FillSqliteRow recognise a row that
    // is not found.
    if (first && q.next())
        *first = q.value(0);
}

// Returns a full piece or throws. For 2500000 bytes in 1 MiB pieces, done = 2097152 leaves a last
// piece of 402848.
QByteArray TPiecedBytesWrite::NextPiece(qint64 done)
{
    const qint64 want = qMin(FPieceSize, FSize - done);
    QByteArray piece(want, Qt::Uninitialized);
    qint64 got = 0;
    // A device may return fewer bytes than asked for, so reading goes on until the piece is full;
    // zero bytes before that counts as content ending early.
    while (got < want) {
        const qint64 n = FContent.read(piece.data() + got, want - got);
        if (n <= 0) {
            // Set before the throw, so that a caller catching the exception can tell a content
            // failure from an engine failure.
            FContentFailed = true;
            throw Exception(QStringLiteral("不能读取%1 的内容: %2.").arg(FWhat, n < 0 ? FContent.errorString() : QStringLiteral("内容提前结束")));
        }
        got += n;
    }
    return piece;
}

void TPiecedBytesWrite::FillLargeObject()
{
    for (qint64 done = 0; done < FSize;) {
        const QByteArray piece = NextPiece(done);
        // `done` is the byte offset in the object, so each piece lands directly behind the one
        // before.
        Run(QStringLiteral("select lo_put(%1, %2, ?)").arg(FObject).arg(done), {piece});
        done += piece.size();
        FaultPoint("bytes-piece-written");
    }
}

void TPiecedBytesWrite::FillSqliteRow(const QString& row)
{
    QVariant rowid;
    // The blob interface addresses a row by rowid, so the row is looked up with the caller's
    // clause, which must begin with a space of its own.
    Run(QStringLiteral("select rowid from ") + Table() + row, {}, nullptr, &rowid);
    if (!rowid.isValid())
        throw Exception(QStringLiteral("保存%1时出错: 写入的行没有找到.").arg(FWhat));
    sqlite3* handle = SqliteHandle(FDb);
    // sqlite3_blob_open takes names as UTF-8 text, not SQL, so a table file goes by its base name
    // here instead of by Table().
    const QByteArray table = (FFileWrite ? LocalTableFile::BaseName(FTable) : FTable).toUtf8(), column = FColumn.toUtf8();
    sqlite3_blob* blob = nullptr;
    if (sqlite3_blob_open(handle, "main", table.constData(), column.constData(), rowid.toLongLong(), 1, &blob) != SQLITE_OK) {
        // The message is copied before the next SQLite call on this connection can replace it.
        const QString why = QString::fromUtf8(sqlite3_errmsg(handle));
        sqlite3_blob_close(blob);
        throw Exception(QStringLiteral("保存%1时出错: %2").arg(FWhat, why));
    }
    // Closes the handle on every way out, including an exception from NextPiece.
    const auto closeBlob = qScopeGuard([&] { sqlite3_blob_close(blob); });
    for (qint64 done = 0; done < FSize;) {
        const QByteArray piece = NextPiece(done);
        const int rc = sqlite3_blob_write(blob, piece.constData(), int(piece.size()), int(done));
        if (rc != SQLITE_OK)
            throw Exception(QStringLiteral("保存%1时出错: %2").arg(FWhat, QString::fromUtf8(sqlite3_errstr(rc))));
        done += piece.size();
        FaultPoint("bytes-piece-written");
    }
}

// The content is read on from where it stands and never rewound, so one object serves for one
// value. On SQLite a result other than 1 leaves the content unread; on PostgreSQL it has been
// consumed by then.
int TPiecedBytesWrite::Write(const QString& sql, const QVariantList& binds, const QString& row)
{
    if (!FSqlite)
        FillLargeObject();
    int changed = 0;
    Run(sql, binds, &changed);
    if (changed == 1 && FSqlite)
        FillSqliteRow(row);
    return changed;
}

void TPiecedBytesWrite::Commit()
{
    // lo_get has already copied the bytes into the row, so the object is no longer needed. It must
    // be dropped before the commit, which would otherwise make it permanent.
    if (!FSqlite)
        Run(QStringLiteral("select lo_unlink(%1)").arg(FObject), {});
    if (FFileWrite)
        FFileWrite->Commit();
    else
        FTransaction->Commit();
}
