/*
 * Copies a folder tree by recursion and gathers failures as text lines, so one bad entry does not
 * stop the rest. CopyFolder makes the target level first and then walks the source entries:
 * folders recurse and hand their lines up, files pass IsSideFile and go to CopyOneFile, which
 * fills a work file and commits it over the target.
 */
#include "core/repository/webrelease/PublishCopy.h"
#include "platform/data/ReplaceFile.h"
#include "platform/base/Exception.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

bool IsSideFile(const QString& name)
{
    return name.startsWith(TReplaceFile::WorkPrefix) || name.endsWith(QLatin1String("-wal"))
        || name.endsWith(QLatin1String("-shm")) || name.endsWith(QLatin1String("-journal"));
}

void CopyOneFile(const QString& source, const QString& targetFolder, const QString& name, QStringList& failures)
{
    const QString target = targetFolder + QLatin1Char('/') + name;
    try {
        TReplaceFile work(targetFolder, name);
        QFile from(source);
        // QFile::copy never overwrites, so the work path must still be free here; the old target
        // stays in place until Commit.
        if (!from.copy(work.WorkPath()))
            throw Exception(from.errorString());
        work.Commit(TReplaceFile::Replace);
    } catch (const Exception& e) {
        failures << QStringLiteral("复制文件 [%1] 到 [%2] 失败: %3").arg(source, target, e.Message());
    }
}

} // namespace

QStringList CopyFolder(const QString& source, const QString& target)
{
    QStringList failures;
    const QString to = QDir::cleanPath(target);
    // mkdir makes one level only, so the parent of the outermost target must exist already.
    if (!QFileInfo(to).isDir() && !QDir().mkdir(to)) {
        failures << QStringLiteral("创建目录 [%1] 失败.").arg(to);
        return failures;
    }
    const QDir from(source);
    const QFileInfoList entries = from.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        const QString name = entry.fileName();
        if (entry.isDir()) {
            // A link to a folder could lead back into the source; the shipped folder has none.
            if (!entry.isSymLink())
                failures << CopyFolder(entry.filePath(), to + QLatin1Char('/') + name);
        } else if (!IsSideFile(name)) {
            CopyOneFile(entry.filePath(), to, name, failures);
        }
    }
    return failures;
}
