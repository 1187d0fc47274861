/*
 * Copies repository items to disk in two passes. The first counts the documents and checks the
 * names it meets, so a name that cannot be used stops the export before a file is written; the
 * second creates the folders and writes the files, one progress step per document. A failure in
 * the second pass leaves in place what was written so far.
 */
#include "core/repository/store/ExportItems.h"
#include "core/repository/store/LocalFiles.h"
#include "core/repository/store/RepositoryStore.h"
#include "core/repository/store/TaskSteps.h"
#include "core/common/UserUtil.h"
#include "core/common/constants/SharedConstants.h"
#include "platform/base/Exception.h"
#include "platform/base/Format.h"

#include <QDir>
#include <QIODevice>
#include <QFileInfo>
#include <QHash>

void ExportItems(TRepositoryStore& store, const QStringList& paths, const QString& destination)
{
    if (!QFileInfo(destination).isDir())
        throw Exception(SChooseValidFolder);
    const QString root = QDir::cleanPath(destination) + QLatin1Char('/');
    QList<TRepositoryStore::TLocation> items;
    int total = 0;
    for (const QString& path : paths) {
        items.append(store.LocateItem(path));
        const TRepositoryStore::TLocation& at = items.last();
        if (!at.Name.isEmpty()) {
            CheckItemName(at.Name);
            ++total;
            continue;
        }
        // Folders add nothing to the total, so an empty one is exported without a step.
        for (const TRepositoryId& id : at.Repository->Model()->SubtreeOf(at.Folder)) {
            CheckItemName(at.Repository->Model()->NameOf(id));
            for (const TDocumentEntry& entry : at.Repository->ListDocuments(id)) {
                CheckItemName(entry.Name);
                ++total;
            }
        }
    }
    TTaskSteps task(total);
    for (qsizetype i = 0; i < items.size(); ++i) {
        const TRepositoryStore::TLocation& at = items[i];
        if (!at.Name.isEmpty()) {
            task.Step(Format(SCopyingItem, paths[i]));
            WriteFreshFile(root + at.Name, *at.Repository->OpenDocument(at.Folder, at.Name, paths[i]), false);
            continue;
        }
        const TRepositoryTreeModel& tree = *at.Repository->Model();
        QHash<TRepositoryId, QString> folders{{at.Folder, root + tree.NameOf(at.Folder)}};
        for (const TRepositoryId& id : tree.SubtreeOf(at.Folder)) {
            // The chosen folder finds its seeded entry; any other builds on its parent's, so a
            // parent has to come before its children. With destination /tmp and B inside A, A
            // gives /tmp/A and B gives /tmp/A/B.
            const QString folder = folders.value(id, folders.value(tree.ParentOf(id)) + QLatin1Char('/') + tree.NameOf(id));
            folders.insert(id, folder);
            EnsureDiskFolder(folder);
            const QString repositoryPath = TRepositoryStore::PathOf(*at.Repository, id);
            at.Repository->Rows().ForEachRow(id, [&](const TDocumentRow& row) {
                task.Step(Format(SCopyingItem, QString(repositoryPath + QLatin1Char('\\') + row.Name)));
                // Checked again because the rows are read only now and may hold names that were
                // not there when the first pass listed them.
                CheckItemName(row.Name);
                WriteFreshFile(folder + QLatin1Char('/') + row.Name, row.Content, false);
            });
        }
    }
}
