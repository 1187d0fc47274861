#pragma once
#include "platform/base/FolderLock.h"
#include <QString>

// A file built aside and put in place with one rename(2): the work file sits in the
// final file's folder under a hidden name starting with WorkPrefix, so that at
// every instant the final name holds either the old file or the complete new one.
// Folder listings never show work files; one left by an interrupted process is
// removed the next time the folder is opened. While the object lives it holds the
// folder's lock shared, so that such a clean-up never takes a file still in work.
class TReplaceFile {
public:
    static const QString WorkPrefix;  // ".qm-work-"

    TReplaceFile(const QString& folder, const QString& fileName);
    // Not committed: the work file and its companions go.
    ~TReplaceFile();
    TReplaceFile(const TReplaceFile&) = delete;
    TReplaceFile& operator=(const TReplaceFile&) = delete;

    const QString& WorkPath() const { return FWork; }
    const QString& TargetPath() const { return FTarget; }
    enum TMode { NoReplace, Replace };
    // Flushes the work file (closed by now) to disk and renames it to the final
    // name. NoReplace raises when the name is taken meanwhile and first clears the
    // companions ("-wal", "-shm", "-journal") a former file of that name left.
    void Commit(TMode mode);
    bool Committed() const { return FCommitted; }

    // Removes a file and its companions.
    static void RemoveWithCompanions(const QString& path);
    static QStringList Companions(const QString& path);

private:
    TFolderLock FLock;
    QString FWork, FTarget;
    bool FCommitted = false;
};
