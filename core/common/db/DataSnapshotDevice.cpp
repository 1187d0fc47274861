/*
 * Presents a header in memory and a table file on disk as one read-only, seekable run of bytes.
 * FAt is the position in that joined run, and the file's own offset is FAt minus the header's
 * size. The file size is taken once at opening, and reads are measured against it.
 */
#include "core/common/db/DataSnapshotDevice.h"
#include "platform/base/Exception.h"

#include <cstring>

TDataSnapshotDevice::TDataSnapshotDevice(QByteArray header, const QString& tableFile)
    : FHeader(std::move(header)), FTable(tableFile)
{
    if (!FTable.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("不能读取表文件 [%1]: %2.").arg(tableFile, FTable.errorString()));
    FTableSize = FTable.size();
    // Unbuffered: the pieces go straight from the file to the reader.
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

bool TDataSnapshotDevice::seek(qint64 pos)
{
    if (pos < 0 || pos > size() || !QIODevice::seek(pos))
        return false;
    FAt = pos;
    return pos < FHeader.size() || FTable.seek(pos - FHeader.size());
}

qint64 TDataSnapshotDevice::readData(char* data, qint64 maxSize)
{
    const qint64 at = FAt;
    if (at >= size())
        return -1;
    qint64 done = 0;
    if (at < FHeader.size()) {
        done = qMin(maxSize, FHeader.size() - at);
        std::memcpy(data, FHeader.constData() + at, size_t(done));
        // A read that ends inside the header, or exactly at its end, leaves the file untouched.
        if (done == maxSize) {
            FAt += done;
            return done;
        }
        if (!FTable.seek(0)) {
            setErrorString(FTable.errorString());
            return -1;
        }
    }
    // With a 100-byte header, a read of 300 at 40 takes 60 bytes from the header and up to 240
    // from the file.
    const qint64 want = qMin(maxSize - done, size() - at - done);
    const qint64 got = FTable.read(data + done, want);
    if (got != want) {
        // Fewer bytes than the size said: the file was cut short by someone else.
        setErrorString(got < 0 ? FTable.errorString() : QStringLiteral("表文件 [%1] 在读取时变短了").arg(FTable.fileName()));
        return -1;
    }
    FAt += done + got;
    return done + got;
}
