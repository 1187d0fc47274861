// Compiled into the program itself: the task database choice and the web release.
#include "desktop/repository/release/InstallRelease.h"

#include <QCoreApplication>

Q_COREAPP_STARTUP_FUNCTION(InstallRelease)
