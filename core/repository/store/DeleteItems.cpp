/*
 * Deletes in two passes over the paths. The first locates each one and refuses missing items and
 * virtual disks, so a bad path stops the call while nothing is deleted yet; the second deletes,
 * pairing items[i] with paths[i]. An empty Name in a location marks a folder, whose subtree leaves
 * the tree in one edit before its rows go.
 */
#include "core/repository/store/DeleteItems.h"
#include "core/repository/store/RepositoryStore.h"
#include "core/repository/store/TaskSteps.h"
#include "core/common/constants/SharedConstants.h"
#include "platform/base/Exception.h"
#include "platform/base/Format.h"

void DeleteItems(TRepositoryStore& store, const QStringList& paths)
{
    QList<TRepositoryStore::TLocation> items;
    int total = 0;
    for (const QString& path : paths) {
        items.append(store.LocateItem(path));
        const TRepositoryStore::TLocation& at = items.last();
        if (!at.Exists())
            throw Exception(Format(SNotFound, path));
        // Level 1 is a virtual disk; folders that may be deleted start at level 2.
        if (at.Name.isEmpty() && at.Repository->Model()->LevelOf(at.Folder) < 2)
            throw Exception(QStringLiteral("虚拟磁盘 [%1] 不能删除.").arg(at.Repository->Model()->NameOf(at.Folder)));
        total += at.Name.isEmpty() ? int(at.Repository->Model()->SubtreeOf(at.Folder).size()) : 1;
    }
    TTaskSteps task(total);
    for (qsizetype i = 0; i < items.size(); ++i) {
        const TRepositoryStore::TLocation& at = items[i];
        if (!at.Name.isEmpty()) {
            task.Step(Format(SDeletingItem, paths[i]));
            at.Repository->DeleteDocument(at.Folder, at.Name);
            continue;
        }
        // The folders as they were when they left the tree (another user may have
        // changed them since they were found).
        QList<std::pair<TRepositoryId, QString>> removed;
        at.Repository->ChangeFolderTree([&](TFolderTreeEdit& edit) {
            // Emptied on entry, so a callback run more than once does not list a folder twice.
            removed.clear();
            // If the folder is gone already, removed stays empty and the loop below does nothing.
            if (!edit.Tree().Contains(at.Folder))
                return;
            // Listed before Remove, after which the tree no longer holds the subtree.
            for (const TRepositoryId& id : edit.Tree().SubtreeOf(at.Folder))
                removed.append({id, TRepositoryStore::PathOf(*at.Repository, id)});
            edit.Remove(at.Folder);
        });
        for (const auto& [id, path] : std::as_const(removed)) {
            task.Step(Format(SDeletingItem, path));
            at.Repository->DeleteFolderRows(id);
        }
    }
}
