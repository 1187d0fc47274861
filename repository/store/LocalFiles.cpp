/*
 * Reads and writes whole files on disk and creates single folders, turning system failures into
 * exceptions that name the path.
 */
#include "repository/store/LocalFiles.h"
#include "repository/store/ItemNames.h"
#include "common/constants/SharedConstants.h"
#include "common/db/TempFiles.h"
#include "platform/ui/Exception.h"
#include "platform/ui/Format.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Reads errno, so it must be called before another system call can change it.
QString SystemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

QByteArray ReadDiskFile(const QString& fileName)
{
    QFile file(fileName);
    const QFileInfo info(fileName);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("不能读取文件 [%1]: %2").arg(fileName, info.exists() ? file.errorString() : QStringLiteral("文件不存在")));
    // Checked before readAll, so an oversized file is not loaded first.
    CheckDocumentSize(file.size(), fileName);
    QByteArray bytes = file.readAll();
    // readAll can return partial data on failure; only error() reveals it.
    if (file.error() != QFileDevice::NoError)
        throw Exception(QStringLiteral("不能读取文件 [%1]: %2").arg(fileName, file.errorString()));
    return bytes;
}

QString WriteFreshFile(const QString& templ, const QByteArray& bytes, bool registerTemp)
{
    const QString path = MakeUniqueFileName(templ, registerTemp);
    // The file was just made, empty and owner-only; a link put in its place since
    // is not followed.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
    bool ok = fd >= 0;
    // write may accept only part of the data, so the loop continues from done. An interrupted call
    // is repeated; zero bytes written counts as failure.
    for (qsizetype done = 0; ok && done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        done += ok ? n : 0;
    }
    // Saved before close, which could overwrite errno.
    const QString why = ok ? QString() : SystemError();
    if (fd >= 0 && ::close(fd) != 0 && ok)
        throw Exception(QStringLiteral("不能写入文件 [%1]: %2").arg(path, SystemError()));
    if (!ok)
        throw Exception(QStringLiteral("不能写入文件 [%1]: %2").arg(path, why));
    return path;
}

// Creates one level only; the parent must exist. An existing folder is accepted, but lstat rejects
// a link to one.
void EnsureDiskFolder(const QString& folder)
{
    const QByteArray native = QFile::encodeName(folder);
    if (::mkdir(native.constData(), 0777) == 0)
        return;
    struct stat st {};
    if (errno == EEXIST && ::lstat(native.constData(), &st) == 0 && S_ISDIR(st.st_mode))
        return;
    throw Exception(Format(SCannotCreateDir, folder));
}
