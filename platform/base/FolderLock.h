#pragma once
#include <QString>

// An advisory lock on a folder (never on a file in it, which writers replace),
// released by the kernel when its holder dies. Writers of one file in the folder
// take it exclusively around a read-modify-write; builders of work files take it
// shared, so that a clean-up of work files (exclusive, without waiting) never
// removes one that is still being built.
class TFolderLock {
public:
    enum TMode { Shared, Exclusive, TryExclusive };
    TFolderLock(const QString& folder, TMode mode);
    ~TFolderLock();
    TFolderLock(const TFolderLock&) = delete;
    TFolderLock& operator=(const TFolderLock&) = delete;
    // False when TryExclusive found the folder in use (or the folder cannot be opened).
    bool Held() const { return FHeld; }

private:
    int FFd = -1;
    bool FHeld = false;
};
