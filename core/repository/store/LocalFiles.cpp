/*
 * Reads whole local files into memory, writes new ones from a device or a byte array, and makes
 * single folders. Both ways of writing end in the device version, which reserves a name, fills the
 * file and removes it again on failure. Failures reach the caller as exceptions naming the path.
 */
#include "core/repository/store/LocalFiles.h"
#include "core/repository/store/ItemNames.h"
#include "core/common/constants/SharedConstants.h"
#include "core/common/db/DocumentStore.h"
#include "core/common/db/TempFiles.h"
#include "platform/base/Exception.h"
#include "platform/base/Format.h"

#include <QIODevice>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString SystemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

QByteArray ReadDiskFile(const QString& fileName)
{
    QFile file(fileName);
    const QFileInfo info(fileName);
    // The type is tested before opening, so a folder or a named pipe is refused without being
    // opened.
    if (!info.isFile() || !file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("不能读取文件 [%1]: %2").arg(fileName, info.exists() ? file.errorString() : QStringLiteral("文件不存在")));
    // Checked before reading, so an oversized file is never loaded.
    CheckDocumentSize(file.size(), fileName);
    QByteArray bytes = file.readAll();
    // readAll() cannot report an error itself; without this test a partly read file would pass as
    // complete.
    if (file.error() != QFileDevice::NoError)
        throw Exception(QStringLiteral("不能读取文件 [%1]: %2").arg(fileName, file.errorString()));
    return bytes;
}

QString WriteFreshFile(const QString& templ, QIODevice& from, bool registerTemp)
{
    const QString path = MakeUniqueFileName(templ, registerTemp);
    // The file was just made, empty and owner-only; a link put in its place since
    // is not followed.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
    QString why = fd < 0 ? SystemError() : QString();
    // In pieces, so that a large document is never held whole.
    QByteArray piece(qBound(qint64(1), from.size() - from.pos(), qint64(1) << 20), Qt::Uninitialized);
    // The first error text in why ends both loops. With 3000000 bytes left, the pieces are
    // 1048576, 1048576 and 902848 bytes if each read fills its buffer.
    while (why.isEmpty()) {
        const qint64 got = from.read(piece.data(), piece.size());
        if (got < 0)
            why = from.errorString();
        if (got <= 0)
            break;
        for (qint64 done = 0; why.isEmpty() && done < got;) {
            // write() may take fewer bytes than asked, so done moves on by what was taken; an
            // interrupted call is repeated.
            const ssize_t n = ::write(fd, piece.constData() + done, size_t(got - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                why = SystemError();
            else
                done += n;
        }
    }
    // The descriptor is closed after a failure too, but an earlier error keeps its message.
    if (fd >= 0 && ::close(fd) != 0 && why.isEmpty())
        why = SystemError();
    if (!why.isEmpty()) {
        QFile::remove(path);
        throw Exception(QStringLiteral("不能写入文件 [%1]: %2").arg(path, why));
    }
    return path;
}

QString WriteFreshFile(const QString& templ, const QByteArray& bytes, bool registerTemp)
{
    return WriteFreshFile(templ, *BytesDevice(bytes), registerTemp);
}

void EnsureDiskFolder(const QString& folder)
{
    const QByteArray native = QFile::encodeName(folder);
    if (::mkdir(native.constData(), 0777) == 0)
        return;
    struct stat st {};
    // errno is tested first because lstat() may change it. A missing parent folder is not created
    // and ends in the exception.
    if (errno == EEXIST && ::lstat(native.constData(), &st) == 0 && S_ISDIR(st.st_mode))
        return;
    throw Exception(Format(SCannotCreateDir, folder));
}
