#include "core/common/db/TempFiles.h"
#include "platform/base/Exception.h"
#include "platform/base/ProgramFolder.h"
#include "platform/data/ScratchFolder.h"
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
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
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::close(fd);
        return true;
    }
    if (errno == EEXIST)
        return false;
    throw Exception(QStringLiteral("不能创建临时文件 [%1]: %2").arg(path, systemError()));
}

QString GetAppDir()
{
    return ProgramFolder() + QLatin1Char('/');
}

namespace {

// The user's folder below the system's temporary folder, made when missing; it must
// be a real folder of the user's, closed to everyone else.
QString UserTempRoot()
{
    const QString folder = QDir::tempPath() + QStringLiteral("/quillmere-") + QString::number(::getuid());
    const QByteArray native = QFile::encodeName(folder);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        throw Exception(QStringLiteral("不能建立临时文件夹 [%1]: %2").arg(folder, systemError()));
    struct stat st {};
    if (::lstat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
        throw Exception(QStringLiteral("临时文件夹 [%1] 不属于当前用户,不能使用.").arg(folder));
    if ((st.st_mode & 077) != 0 && ::chmod(native.constData(), 0700) != 0)
        throw Exception(QStringLiteral("临时文件夹 [%1] 不能设为私有: %2").arg(folder, systemError()));
    return folder;
}

const QString SessionPrefix = QStringLiteral("s-");

// A process's folder is held by a lock on a file beside it, so that the folder holds
// nothing but the process's own files.
QByteArray LockFileOf(const QString& folder)
{
    return QFile::encodeName(folder + QStringLiteral(".lock"));
}

// A new folder of this process's own in `root`, held by a lock on its lock file for
// as long as the process lives: the system lets go of it however the process ends.
QString MakeSessionFolder(const QString& root)
{
    QByteArray templ = QFile::encodeName(root + QLatin1Char('/') + SessionPrefix + QStringLiteral("XXXXXX"));
    if (!::mkdtemp(templ.data()))
        throw Exception(QStringLiteral("不能建立临时文件夹 [%1]: %2").arg(root, systemError()));
    const QString folder = QFile::decodeName(templ);
    const int fd = ::open(LockFileOf(folder).constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const QString why = systemError();
        if (fd >= 0) {
            ::unlink(LockFileOf(folder).constData());
            ::close(fd);
        }
        QDir(folder).removeRecursively();
        throw Exception(QStringLiteral("不能建立临时文件夹 [%1]: %2").arg(folder, why));
    }
    // The descriptor stays open on purpose: closing it would give the folder away.
    return folder;
}

// Removes the folders of processes that are gone (ended by a crash or a kill before
// they could clear up): their lock is free. A folder without a lock file is still
// being made by its process and stays, as does anything else in the root. A lock
// file whose folder is gone (a removal cut short) goes too.
void SweepAbandonedFolders(const QString& root, const QString& own)
{
    const QDir dir(root);
    QStringList folders = dir.entryList({SessionPrefix + QLatin1Char('*')}, QDir::Dirs | QDir::NoSymLinks | QDir::NoDotAndDotDot);
    for (const QString& lock : dir.entryList({SessionPrefix + QStringLiteral("*.lock")}, QDir::Files | QDir::NoSymLinks))
        if (!folders.contains(lock.chopped(5)))
            folders << lock.chopped(5);
    for (const QString& name : std::as_const(folders)) {
        const QString folder = root + QLatin1Char('/') + name;
        if (folder == own)
            continue;
        const QByteArray lock = LockFileOf(folder);
        const int fd = ::open(lock.constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && (!QFileInfo::exists(folder) || QDir(folder).removeRecursively()))
            ::unlink(lock.constData());
        ::close(fd);
    }
}

}

QString GetTempDir()
{
    const QString root = UserTempRoot();
    static QMutex mutex;
    const QMutexLocker locker(&mutex);
    // One folder per system temporary folder, made again when it has been removed.
    static QHash<QString, QString> folders;
    QString& own = folders[root];
    struct stat st {};
    if (own.isEmpty() || ::lstat(QFile::encodeName(own).constData(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        own = MakeSessionFolder(root);
        MarkScratchFolder(own);
        SweepAbandonedFolders(root, own);
    }
    return own + QLatin1Char('/');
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
        const qsizetype slash = templ.lastIndexOf(QLatin1Char('/'));
        folder = slash >= 0 ? templ.left(slash + 1) : GetTempDir();
        const QString name = templ.mid(slash + 1);
        const qsizetype dot = name.indexOf(QLatin1Char('.'));
        base = dot >= 0 ? name.left(dot) : name;
        extension = dot >= 0 ? name.mid(dot) : QString();
    }
    if (registerTemp)
        PurgeTempFiles();

    QString path = folder + base + extension;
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
    for (qsizetype i = files.size() - 1; i >= 0; --i) {
        if (QFile::remove(files.at(i)))
            files.removeAt(i);
    }
}

QStringList TempFileList()
{
    return registeredFiles();
}
