/*
 * Saves a request's uploads to temporary files once and remembers the outcome, list or error, for
 * later asks; the destructor deletes the copies.
 */
#include "web/repository/WebRequestUploads.h"
#include "web/application/WebTempFiles.h"
#include "platform/base/Exception.h"

#include <QFile>

TWebRequestUploads::~TWebRequestUploads()
{
    for (const UploadedFileEntry& entry : FSaved)
        QFile::remove(entry.SavedPath);
}

const QList<UploadedFileEntry>& TWebRequestUploads::Saved()
{
    if (!FError.isEmpty())
        throw Exception(FError);
    if (FDone)
        return FSaved;
    // Set before saving, so a second ask never saves the files again; the error text is tested
    // first.
    FDone = true;
    try {
        SaveAll();
    } catch (const Exception& e) {
        FError = e.Message();
        throw;
    }
    return FSaved;
}

void TWebRequestUploads::SaveAll()
{
    for (const TWebUploadedFile& file : FFiles) {
        if (file.Data.size() < 3)
            throw Exception(QStringLiteral("文件 [%1] 不能为空.").arg(OutsideBaseName(file.FileName)));
        const QString path = UploadTempFileName(file.FileName);
        // Listed before it is opened, so the destructor also removes a half-written copy.
        FSaved.append({file.FileName, path});
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(file.Data) != file.Data.size() ||
            !out.flush())
            throw Exception(QStringLiteral("无法写入临时文件 [%1]: %2").arg(path, out.errorString()));
    }
}
