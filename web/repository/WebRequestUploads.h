#pragma once
#include "platform/web/MultipartBody.h"
#include <QList>
#include <QString>

// One saved upload: the name the browser sent (which may be a full client path) and
// the full path of the saved copy in the temporary folder.
struct UploadedFileEntry {
    QString BrowserFileName;
    QString SavedPath;
};

// The files one request uploads. They are saved on the first ask, each in the
// temporary folder under a new name made from its base name only, and deleted when
// the request is done with them (this object's end), so nothing a runner left
// unread stays behind.
class TWebRequestUploads {
public:
    explicit TWebRequestUploads(const QList<TWebUploadedFile>& files) : FFiles(files) {}
    ~TWebRequestUploads();
    TWebRequestUploads(const TWebRequestUploads&) = delete;
    TWebRequestUploads& operator=(const TWebRequestUploads&) = delete;

    bool IsEmpty() const { return FFiles.isEmpty(); }
    // Saves the uploads in the order they came. An upload shorter than 3 bytes (a
    // file field left empty) raises "文件 [name] 不能为空."; copies saved before it
    // are kept for the request and deleted with the others.
    const QList<UploadedFileEntry>& Saved();

private:
    void SaveAll();

    const QList<TWebUploadedFile>& FFiles;
    QList<UploadedFileEntry> FSaved;
    bool FDone = false;
    QString FError;  // a failed save fails every later ask the same way
};
