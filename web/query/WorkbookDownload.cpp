/*
 * Packs a workbook file into a download: the open file as its body, with its size and the name the
 * client sees.
 */
#include "web/query/WorkbookDownload.h"
#include "web/html/ContentDisposition.h"
#include "platform/base/Exception.h"

#include <QFile>

QByteArray TWorkbookDownload::ContentType()
{
    return QByteArrayLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");
}

QByteArray TWorkbookDownload::ContentDisposition() const
{
    return ::ContentDisposition(QStringLiteral("attachment"), FileName).toUtf8();
}

TWorkbookDownload TWorkbookDownload::FromFile(const QString& path, const QString& fileName)
{
    auto file = std::make_unique<QFile>(path);
    const bool opened = file->open(QIODevice::ReadOnly);
    // Removed right after opening, even if that failed, so no later step has to delete it; on
    // POSIX systems the open handle still reads the data.
    QFile::remove(path);
    if (!opened)
        throw Exception(QStringLiteral("不能打开文件 [%1].").arg(fileName));
    TWorkbookDownload download;
    download.FileName = fileName;
    download.Size = file->size();
    download.Body = std::move(file);
    return download;
}
