/*
 * Finds the program folder once per process and remembers it until ResetProgramFolder.
 * ProgramFolder calls Resolve under folderLock, and Resolve may fill a per-user folder through
 * LayOutProgramFolder and record a notice about it. ProgramFolderNotice only reads that text, so
 * it is empty until ProgramFolder has run.
 */
#include "platform/base/ProgramFolder.h"
#include "platform/base/ProgramFolderNotice.h"
#include "platform/base/Exception.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <mutex>

namespace {

// Guards both strings below. It is not recursive and is held while Resolve runs, so nothing called
// from Resolve may call ProgramFolder or ProgramFolderNotice.
std::mutex folderLock;
QString cachedFolder;
QString notice;

bool IsWritableFolder(const QString& path)
{
    if (!QFileInfo(path).isDir())
        return false;
    // Really creates a file, which permission bits alone cannot replace; the probe is deleted when
    // it goes out of scope.
    QTemporaryFile probe(QDir(path).filePath(QStringLiteral(".qm-write-probe-XXXXXX")));
    return probe.open();
}

// A folder holds a program folder when the shipped definitions are there.
bool HoldsProgramFolder(const QString& path)
{
    return QFileInfo(QDir(path).filePath(QStringLiteral("XML"))).isDir();
}

QString InstalledDataFolder()
{
    // A relocated installation keeps share/ beside bin/; the configured prefix is
    // the fallback.
    const QString relative = QDir(QCoreApplication::applicationDirPath())
                                 .absoluteFilePath(QStringLiteral("../share/quillmere"));
    if (HoldsProgramFolder(relative))
        return QDir::cleanPath(relative);
    return QStringLiteral(QM_INSTALLED_DATA_DIR);
}

QString Resolve()
{
    // A folder named here is final: when it is not writable the function throws instead of trying
    // the later candidates.
    const QString fromEnv = qEnvironmentVariable("QM_PROGRAM_DIR");
    if (!fromEnv.isEmpty()) {
        if (!IsWritableFolder(fromEnv))
            throw Exception(QStringLiteral("程序目录 [%1] 不存在或不可写.").arg(fromEnv));
        return QDir(fromEnv).absolutePath();
    }

    // A portable copy the user may not write to (a read-only medium, a shared
    // folder) is the source the per-user folder is laid out from.
    QString source;
    // applicationDirPath() needs an application object, so this candidate is skipped without one.
    if (QCoreApplication::instance()) {
        const QString exeFolder = QCoreApplication::applicationDirPath();
        if (HoldsProgramFolder(exeFolder)) {
            if (IsWritableFolder(exeFolder))
                return exeFolder;
            source = exeFolder;
        }
    }

    QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    if (dataHome.isEmpty())
        dataHome = QDir::home().filePath(QStringLiteral(".local/share"));
    const QString target = QDir(dataHome).filePath(QStringLiteral("quillmere"));
    // Source is already set only when the executable's folder holds the files but is not writable;
    // only that case leaves a notice.
    if (source.isEmpty())
        source = InstalledDataFolder();
    else
        notice = QStringLiteral("程序目录 [%1] 不可写,设置和数据保存在 [%2].")
                     .arg(QDir::toNativeSeparators(source), QDir::toNativeSeparators(target));
    // Checked before anything is created in the target.
    if (!HoldsProgramFolder(source))
        throw Exception(QStringLiteral("没有找到程序文件目录 [%1],请重新安装.").arg(source));
    // Laying out comes first because it creates the target that the write probe needs.
    if (!LayOutProgramFolder(source, target) || !IsWritableFolder(target))
        throw Exception(QStringLiteral("程序目录 [%1] 不存在或不可写.").arg(target));
    return target;
}

} // namespace

QString ProgramFolder()
{
    std::lock_guard guard(folderLock);
    // When Resolve throws, the cache stays empty and the next call tries again.
    if (cachedFolder.isEmpty())
        cachedFolder = Resolve();
    return cachedFolder;
}

QString ProgramFile(const QString& relative)
{
    return QDir(ProgramFolder()).filePath(relative);
}

void ResetProgramFolder()
{
    std::lock_guard guard(folderLock);
    cachedFolder.clear();
    notice.clear();
}

QString ProgramFolderNotice()
{
    std::lock_guard guard(folderLock);
    return notice;
}

bool LayOutProgramFolder(const QString& source, const QString& target)
{
    const QDir from(source);
    if (!QDir().mkpath(target))
        return false;
    QDirIterator it(source, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // The path below source is kept: "XML/Index.XML" there becomes "XML/Index.XML" under
        // target.
        const QString to = QDir(target).filePath(from.relativeFilePath(path));
        if (it.fileInfo().isDir()) {
            if (!QDir().mkpath(to))
                return false;
            continue;
        }
        // Keeps the user's changed files, and lets a layout that stopped halfway continue on the
        // next call.
        if (QFileInfo::exists(to))
            continue;
        if (!QFile::copy(path, to))
            return false;
        // Installed files are read-only; the program folder must stay writable.
        QFile::setPermissions(to, QFile::permissions(to) | QFileDevice::WriteOwner);
    }
    return true;
}
