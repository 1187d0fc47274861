/*
 * Puts a finished database file in place under its final name in one step. The content is built in
 * a work file in the target's folder, and Commit renames it once it is closed, either replacing
 * the target or refusing an existing one. Without a successful Commit the destructor removes the
 * work file and its companions.
 */
#include "platform/data/ReplaceFile.h"
#include "platform/data/FaultPoint.h"
#include "platform/data/ScratchFolder.h"
#include "platform/base/Exception.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

const QString TReplaceFile::WorkPrefix = QStringLiteral(".qm-work-");

namespace {

QByteArray Native(const QString& path)
{
    return QFile::encodeName(path);
}

QString SystemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

void SyncPath(const QString& path, bool folder)
{
    const int fd = ::open(Native(path).constData(), (folder ? O_RDONLY | O_DIRECTORY : O_RDONLY) | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// rename(2) that refuses an existing target; where the file system lacks the flag,
// a hard link does the same.
bool RenameNoReplace(const QByteArray& from, const QByteArray& to)
{
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    // Only these codes lead to the hard link; others, such as EEXIST, return with errno intact for
    // the caller's message.
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    if (::link(from.constData(), to.constData()) != 0)
        return false;
    ::unlink(from.constData());
    return true;
}

} // namespace

// The work file sits in the target's own folder because a rename cannot cross file systems.
TReplaceFile::TReplaceFile(const QString& folder, const QString& fileName)
    : FLock(folder, TFolderLock::Shared),
      FWork(QDir(folder).filePath(WorkPrefix + QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral(".db"))),
      FTarget(QDir(folder).filePath(fileName))
{
}

TReplaceFile::~TReplaceFile()
{
    if (!FCommitted)
        RemoveWithCompanions(FWork);
}

QStringList TReplaceFile::Companions(const QString& path)
{
    return {path + QStringLiteral("-wal"), path + QStringLiteral("-shm"), path + QStringLiteral("-journal")};
}

void TReplaceFile::RemoveWithCompanions(const QString& path)
{
    ::unlink(Native(path).constData());
    for (const QString& c : Companions(path))
        ::unlink(Native(c).constData());
}

void TReplaceFile::Commit(TMode mode)
{
    // A companion file means the database may still be open, with rows in a log that the rename
    // would leave behind.
    for (const QString& c : Companions(FWork))
        if (QFileInfo::exists(c))
            throw Exception(QStringLiteral("工作文件 [%1] 还没有关闭.").arg(QDir::toNativeSeparators(FWork)));
    // Outside a scratch folder the content is synced before the rename and the folder after it, so
    // the new name does not reach the disk ahead of its data.
    const bool durable = !IsInScratchFolder(FTarget);
    if (durable)
        SyncPath(FWork, false);
    FaultPoint("work-file-synced");
    const QByteArray from = Native(FWork), to = Native(FTarget);
    if (mode == NoReplace) {
        // exists() follows links and is false for a dangling one, hence the second test.
        if (QFileInfo::exists(FTarget) || QFileInfo(FTarget).isSymLink())
            throw Exception(QStringLiteral("表文件 [%1] 已经存在.").arg(QDir::toNativeSeparators(FTarget)));
        // A file of this name that went away may have left its log behind; the
        // new file must not read it as its own.
        for (const QString& c : Companions(FTarget))
            ::unlink(Native(c).constData());
        // The target may have appeared since the check above, so the rename itself has to refuse
        // it.
        if (!RenameNoReplace(from, to))
            throw Exception(QStringLiteral("不能创建表文件 [%1]: %2").arg(QDir::toNativeSeparators(FTarget), SystemError()));
    } else if (::rename(from.constData(), to.constData()) != 0) {
        throw Exception(QStringLiteral("不能替换表文件 [%1]: %2").arg(QDir::toNativeSeparators(FTarget), SystemError()));
    }
    // Set directly after the rename, so the destructor leaves things alone even if a later step
    // throws.
    FCommitted = true;
    FaultPoint("work-file-renamed");
    if (durable)
        SyncPath(QFileInfo(FTarget).absolutePath(), true);
}
