// Compiled into the program itself: the repository becomes the document store that
// the database layer and the dialog service load and store documents through.
#include "core/repository/store/RepositoryStore.h"

#include <QCoreApplication>

Q_COREAPP_STARTUP_FUNCTION(InstallRepositoryStore)
