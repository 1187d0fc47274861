/*
 * Holds a flock on an open folder descriptor for the object's lifetime; a failed open or lock
 * leaves FHeld false.
 */
#include "platform/base/FolderLock.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

TFolderLock::TFolderLock(const QString& folder, TMode mode)
{
    FFd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (FFd < 0)
        return;
    const int op = mode == Shared ? LOCK_SH : mode == Exclusive ? LOCK_EX : LOCK_EX | LOCK_NB;
    int rc;
    // A signal can interrupt the wait, so EINTR tries again.
    while ((rc = ::flock(FFd, op)) != 0 && errno == EINTR) {
    }
    FHeld = rc == 0;
}

TFolderLock::~TFolderLock()
{
    if (FFd >= 0)
        ::close(FFd);  // closing releases the lock
}
