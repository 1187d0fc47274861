#pragma once
#include "core/repository/store/RepositoryId.h"
#include <QStringList>

class TRepository;
class TRepositoryStore;

// Copies items into a disk or folder of a repository, of the same database or any
// other: repository documents and folders named by repository paths
// (fromRepository), or local files and folders. Documents get fresh identities; an
// item copied into the folder itself gets a name free there (stem, 1, 2, ... and the
// extension), while whatever lies inside a copied folder keeps its name. Folders are
// copied with their whole subtree and start without rights. Local folders are read
// without following symbolic links; hidden sub-folders stay out, hidden files come
// in. Every name is checked before anything is written.
//
// Documents appear in the target as they are copied; a copied folder appears with
// everything below it once its documents are in (so a program that dies in the
// middle leaves no half-copied folder listed, and the documents it copied go when
// the repository is next opened). Until then the copy holds its new folders
// (TRepositoryRows::HoldNewFolders). Progress through the task service
// ("正在复制 [%s] ..."), which may cancel: what was copied until then stays.
// Raises "[%s] 没有找到." (the document's name, or a folder's path) for the first
// repository item that is not there, before anything is copied.
void CheckRepositoryItems(TRepositoryStore& store, const QStringList& paths);

void InsertItems(TRepositoryStore& store, const QStringList& paths, bool fromRepository, TRepository& target,
                 const TRepositoryId& targetFolder);
