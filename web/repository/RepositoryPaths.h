#pragma once
#include "core/repository/store/RepositoryId.h"
#include <QString>

class FolderTreeCache;

// The repository path of a stored file of the served database: the served alias,
// the disk and folders down to its folder, and its name, joined by "\"; empty when
// the folder is not in the tree.
QString RepositoryPathOf(const FolderTreeCache& tree, const TRepositoryId& folder, const QString& name);
