/*
 * Makes temporary files by really creating them, so that a returned name is already taken on disk.
 * MakeUniqueFileName tries names until CreateFileExclusively succeeds and can enter the file in a
 * list shared by the whole process. PurgeTempFiles deletes what is on that list, and each
 * registering call runs it first, so a registered file lasts only until the next such call.
 */
#include "common/db/TempFiles.h"
#include "platform/ui/Exception.h"
#include "platform/ui/ProgramFolder.h"
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QStringList& registeredFiles()
{
    static QStringList files;
    return files;
}

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

}

bool CreateFileExclusively(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    // O_EXCL makes the test for an existing file and the creation one step, so two processes
    // cannot both get the same name. Mode 0600 leaves the file to its owner alone.
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::close(fd);
        return true;
    }
    // A taken name is an ordinary answer that sends the caller on to the next one; other errors
    // would fail for every name and are raised.
    if (errno == EEXIST)
        return false;
    throw Exception(QStringLiteral("不能创建临时文件 [%1]: %2").arg(path, systemError()));
}

QString GetAppDir()
{
    return ProgramFolder() + QLatin1Char('/');
}

QString GetTempDir()
{
    const QString folder = QDir::tempPath() + QStringLiteral("/quillmere-") + QString::number(::getuid());
    const QByteArray native = QFile::encodeName(folder);
    // An existing folder is accepted here and examined below, since someone else may have created
    // it in the shared temporary folder.
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        throw Exception(QStringLiteral("不能建立临时文件夹 [%1]: %2").arg(folder, systemError()));
    struct stat st {};
    // lstat does not follow a symbolic link, so a link in place of the folder is refused even if
    // it points to one of the user's own folders.
    if (::lstat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
        throw Exception(QStringLiteral("临时文件夹 [%1] 不属于当前用户,不能使用.").arg(folder));
    if ((st.st_mode & 077) != 0 && ::chmod(native.constData(), 0700) != 0)
        throw Exception(QStringLiteral("临时文件夹 [%1] 不能设为私有: %2").arg(folder, systemError()));
    return folder + QLatin1Char('/');
}

QString MakeUniqueFileName(const QString& templ, bool registerTemp)
{
    QString folder;
    QString base;
    QString extension;
    if (templ.isEmpty()) {
        folder = GetTempDir();
        base = QStringLiteral("QM") + QDateTime::currentDateTime().toString(QStringLiteral("MMddhhmmsszzz"));
    } else {
        // Without a slash the index is -1, so the name is the whole template and the file goes to
        // the temporary folder.
        const qsizetype slash = templ.lastIndexOf(QLatin1Char('/'));
        folder = slash >= 0 ? templ.left(slash + 1) : GetTempDir();
        const QString name = templ.mid(slash + 1);
        // The first dot splits the name: "a.tar.gz" gives "a" and ".tar.gz", and the numbered
        // tries are "a0.tar.gz", "a1.tar.gz" and so on.
        const qsizetype dot = name.indexOf(QLatin1Char('.'));
        base = dot >= 0 ? name.left(dot) : name;
        extension = dot >= 0 ? name.mid(dot) : QString();
    }
    if (registerTemp)
        PurgeTempFiles();

    QString path = folder + base + extension;
    // The plain name is tried first; the limit ends the search after a million numbered ones.
    for (int n = 0; !CreateFileExclusively(path); ++n) {
        if (n == 1000000)
            throw Exception(QStringLiteral("找不到可用的临时文件名 [%1].").arg(folder + base + extension));
        path = folder + base + QString::number(n) + extension;
    }
    if (registerTemp && !registeredFiles().contains(path, Qt::CaseInsensitive))
        registeredFiles().append(path);
    return path;
}

void PurgeTempFiles()
{
    QStringList& files = registeredFiles();
    // Going backwards keeps the remaining indexes right after a removal. A file that cannot be
    // deleted stays listed for the next purge.
    for (qsizetype i = files.size() - 1; i >= 0; --i) {
        if (QFile::remove(files.at(i)))
            files.removeAt(i);
    }
}

QStringList TempFileList()
{
    return registeredFiles();
}
