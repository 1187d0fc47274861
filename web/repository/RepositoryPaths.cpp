/*
 * Builds a stored file's path by walking the folder tree's flat list backwards, from the file's
 * folder up to its disk.
 */
#include "web/repository/RepositoryPaths.h"
#include "web/application/FolderTreeCache.h"
#include "web/application/WebConnection.h"

#include <QStringList>

QString RepositoryPathOf(const FolderTreeCache& tree, const TRepositoryId& folder, const QString& name)
{
    const int at = tree.IndexOf(folder);
    if (at < 0)
        return QString();
    const QList<FolderTreeEntry>& entries = tree.Entries();
    QStringList segments{name};
    // One above the folder's own level, so the first step takes the folder itself.
    int level = entries[at].Level + 1;
    for (int i = at; i >= 0 && level > 1; --i)
        if (entries[i].Level == level - 1) {
            segments.prepend(entries[i].Name);
            level = entries[i].Level;
        }
    segments.prepend(WebDatabaseAlias());
    return segments.join(u'\\');
}
