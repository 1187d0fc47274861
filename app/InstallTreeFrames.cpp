// Compiled into the program itself: the tree and tree-list frames join the defined
// forms as their control kinds.
#include "desktop/forms/treeframes/TreeFrames.h"

#include <QCoreApplication>

Q_COREAPP_STARTUP_FUNCTION(InstallTreeFrames)
