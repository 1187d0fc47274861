#pragma once
#include "core/common/FolderRights.h"
#include "core/repository/store/RepositoryId.h"
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <memory>

// One disk or folder of the repository as the access rule sees it.
struct FolderTreeEntry {
    int Level = 0;  // 1 for a virtual disk, one more per folder below it
    QString Name;
    TRepositoryId Id;
    TFolderRights Rights;
};

// The repository's disks and folders in tree order, read once and never changed:
// a reader holds it whole while a login publishes a newer one.
class FolderTreeCache {
public:
    FolderTreeCache() = default;
    // From the stored folder tree text; raises the reader's message naming the bad
    // line, so that a bad text never replaces a good tree.
    static std::shared_ptr<const FolderTreeCache> FromText(const QByteArray& text);

    const QList<FolderTreeEntry>& Entries() const { return FEntries; }
    // The position of the first entry with that id, or -1.
    int IndexOf(const TRepositoryId& id) const { return FIndex.value(id, -1); }

    // Whether the folder of that id may be opened by a member of these groups with
    // this role: it, or a folder or disk above it, names one of the groups or the
    // role; a sibling's or a sub-folder's rights never count, and an id not in the
    // tree is never granted.
    bool HasFolderAccess(const TRepositoryId& id, const QStringList& userGroups, const QString& role) const;

private:
    QList<FolderTreeEntry> FEntries;
    QHash<TRepositoryId, int> FIndex;
};

// The process's cache: empty until a login (or a check against the other hosts)
// fills it. Taken and published whole under one lock.
std::shared_ptr<const FolderTreeCache> CurrentFolderTree();
// The generation of the shared store the current cache was read at.
qint64 CurrentFolderTreeGeneration();
void PublishFolderTree(std::shared_ptr<const FolderTreeCache> tree, qint64 generation);

// Reads the stored tree of the served database into a new cache and publishes it:
// with raiseGeneration (a login) the shared generation is raised so that the other
// hosts read it again; otherwise it is published at `generation`.
void RebuildFolderTreeCache(const QString& alias, bool raiseGeneration, qint64 generation = 0);

// The access rule the repository and query pages call for a file's folder (its ids
// in QM__ORDER A7 and A8) with the session's UserGroups and UserRole. Before the
// first check of a request, a cache that is empty or older than the generation in
// the shared store is read again, so a folder made in the desktop program and seen
// by a login on another host is seen here too.
bool HasFolderAccess(int dateId, int timeId, const QString& userGroupsText, const QString& role);
// That comparison alone (the pages that list the tree call it once per request).
void EnsureFolderTreeCurrent();
