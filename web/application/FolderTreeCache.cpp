/*
 * Decides folder access from an in-memory copy of the stored folder tree. A check first makes
 * sure, once per request, that the copy is not behind the shared generation, rebuilding it if
 * needed, then takes the pointer and walks the tree without the lock. The lock covers only the
 * pointer and its generation; a published tree is const, so a reader may finish on an old one
 * while a newer takes its place.
 */
#include "web/application/FolderTreeCache.h"
#include "web/application/WebConnection.h"
#include "web/application/WebRequestScope.h"
#include "web/application/WebSessionValues.h"
#include "web/application/WebSharedState.h"
#include "core/repository/store/FolderTreeText.h"
#include "core/repository/store/RepositoryRows.h"

#include <QMutex>
#include <QMutexLocker>

namespace {
QMutex FolderTreeLock;
std::shared_ptr<const FolderTreeCache> currentTree;
qint64 currentGeneration = 0;
} // namespace

std::shared_ptr<const FolderTreeCache> FolderTreeCache::FromText(const QByteArray& text)
{
    auto tree = std::make_shared<FolderTreeCache>();
    for (const TFolderLine& line : ReadFolderTreeText(text)) {
        // The first entry of an id is the one found.
        if (!tree->FIndex.contains(line.Id))
            tree->FIndex.insert(line.Id, int(tree->FEntries.size()));
        tree->FEntries.append({line.Level, line.Name, line.Id, ReadFolderRights(line.Rights)});
    }
    return tree;
}

bool FolderTreeCache::HasFolderAccess(const TRepositoryId& id, const QStringList& userGroups, const QString& role) const
{
    // Walks backwards from the folder to its ancestors: after an entry at the wanted level, the
    // next one sought is a level up. With levels 1, 2, 3, 2, 3 and a start at the last, entries 4,
    // 3 and 0 are tested and 2 and 1 skipped. An unknown id starts at -1 and is refused.
    int wanted = -1;
    for (int i = IndexOf(id); i >= 0; --i) {
        const FolderTreeEntry& entry = FEntries[i];
        if (wanted < 0)
            wanted = entry.Level;
        if (entry.Level != wanted)
            continue;
        if (FolderRightsGrant(entry.Rights, userGroups, role))
            return true;
        if (entry.Level <= 1)
            return false;
        --wanted;
    }
    return false;
}

std::shared_ptr<const FolderTreeCache> CurrentFolderTree()
{
    const QMutexLocker lock(&FolderTreeLock);
    return currentTree;
}

qint64 CurrentFolderTreeGeneration()
{
    const QMutexLocker lock(&FolderTreeLock);
    return currentGeneration;
}

void PublishFolderTree(std::shared_ptr<const FolderTreeCache> tree, qint64 generation)
{
    const QMutexLocker lock(&FolderTreeLock);
    // A slower rebuild of an older generation never replaces a newer tree.
    if (currentTree && generation < currentGeneration)
        return;
    currentTree = std::move(tree);
    currentGeneration = generation;
}

void RebuildFolderTreeCache(const QString& alias, bool raiseGeneration, qint64 generation)
{
    const TRepositoryRows::TTreeRow row = TRepositoryRows(alias).ReadTree();
    // Built whole before anything is published: a bad line leaves the old cache.
    auto tree = FolderTreeCache::FromText(row.Text.value_or(QByteArray()));
    // Raised only once the text has parsed, so a bad line does not send other hosts to read it.
    if (raiseGeneration)
        generation = RaiseFolderTreeGeneration(alias);
    PublishFolderTree(std::move(tree), generation);
}

void EnsureFolderTreeCurrent()
{
    if (FolderTreeCheckedThisRequest())
        return;
    const QString alias = WebDatabaseAlias();
    const qint64 shared = ReadFolderTreeGeneration(alias);
    bool current = false;
    {
        // Released before the rebuild, because PublishFolderTree locks the same non-recursive
        // mutex.
        const QMutexLocker lock(&FolderTreeLock);
        current = currentTree && currentGeneration >= shared;
    }
    if (!current)
        RebuildFolderTreeCache(alias, false, shared);
    // Not reached when the rebuild throws, so a later check tries again.
    SetFolderTreeCheckedThisRequest();
}

bool HasFolderAccess(int dateId, int timeId, const QString& userGroupsText, const QString& role)
{
    EnsureFolderTreeCurrent();
    const std::shared_ptr<const FolderTreeCache> tree = CurrentFolderTree();
    return tree && tree->HasFolderAccess({dateId, timeId}, UserGroupList(userGroupsText), role);
}
