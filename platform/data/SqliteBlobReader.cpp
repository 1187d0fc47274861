/*
 * Serves one SQLite value as a seekable QIODevice, reading through a blob handle at the device's
 * position. The constructor begins a transaction that lasts until close, so statements run on Db
 * and the values opened afterwards share it. OpenValue can be called repeatedly to move to another
 * value.
 */
#include "platform/data/SqliteBlobReader.h"
#include "platform/base/Exception.h"

#include <QDir>
#include <sqlite3.h>

TSqliteBlobReader::TSqliteBlobReader(const QString& path, const QString& what)
    : FFile(path, TSqliteFile::OpenExisting, what)
{
    // Deferred: the file is read-locked from the first statement on, never written.
    if (!FFile.Db().transaction())
        throw Exception(QStringLiteral("不能读取%1 [%2].").arg(what, QDir::toNativeSeparators(path)));
}

TSqliteBlobReader::~TSqliteBlobReader()
{
    close();
}

void TSqliteBlobReader::OpenValue(const QString& table, const QString& column, qint64 rowid)
{
    CloseValue();
    const QByteArray tableName = table.toUtf8(), columnName = column.toUtf8();
    if (sqlite3_blob_open(FFile.Handle(), "main", tableName.constData(), columnName.constData(), rowid, 0, &FBlob) != SQLITE_OK) {
        // Copied before anything else runs on the connection, as a later call can replace the
        // message.
        const QString why = QString::fromUtf8(sqlite3_errmsg(FFile.Handle()));
        CloseValue();
        throw Exception(QStringLiteral("不能读取 [%1] 的 %2: %3").arg(QDir::toNativeSeparators(FFile.Path()), column, why));
    }
    FSize = sqlite3_blob_bytes(FBlob);
    // The base class's close resets the device alone; this class's own would also end the
    // transaction and close the file.
    if (isOpen())
        QIODevice::close();
    open(QIODevice::ReadOnly);
}

qint64 TSqliteBlobReader::size() const
{
    return FSize;
}

qint64 TSqliteBlobReader::readData(char* data, qint64 maxSize)
{
    const qint64 at = pos();
    const int n = int(qMin<qint64>(maxSize, FSize - at));
    // At or past the end this gives 0, and with no value open -1.
    if (n <= 0)
        return FBlob ? 0 : -1;
    const int rc = sqlite3_blob_read(FBlob, data, n, int(at));
    if (rc != SQLITE_OK) {
        setErrorString(QString::fromUtf8(sqlite3_errstr(rc)));
        return -1;
    }
    return n;
}

void TSqliteBlobReader::CloseValue()
{
    if (FBlob)
        sqlite3_blob_close(FBlob);
    FBlob = nullptr;
    FSize = 0;
}

void TSqliteBlobReader::close()
{
    // The blob handle depends on the connection, so it is released before the transaction and the
    // file.
    CloseValue();
    if (FFile.IsOpen())
        FFile.Db().rollback();
    FFile.Close();
    QIODevice::close();
}
