/*
 * Keeps one process-wide list of marked folders and tests whether a path lies under one of them;
 * marking locks the list exclusively, while look-ups share the lock.
 */
#include "platform/data/ScratchFolder.h"

#include <QDir>
#include <QStringList>
#include <shared_mutex>

namespace {

std::shared_mutex ScratchLock;
QStringList ScratchFolders;  // clean paths with a trailing "/"

QString FolderKey(const QString& folder)
{
    // The closing slash keeps "/tmp/ab" from claiming "/tmp/abc/x", which merely starts with the
    // same letters.
    return QDir::cleanPath(folder) + QLatin1Char('/');
}

} // namespace

void MarkScratchFolder(const QString& folder)
{
    const QString key = FolderKey(folder);
    const std::unique_lock lock(ScratchLock);
    if (!ScratchFolders.contains(key))
        ScratchFolders.append(key);
}

bool IsInScratchFolder(const QString& path)
{
    const QString clean = QDir::cleanPath(path);
    const std::shared_lock lock(ScratchLock);
    for (const QString& folder : ScratchFolders)
        if (clean.startsWith(folder))
            return true;
    return false;
}
