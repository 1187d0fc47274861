#include "web/query/WorkbookDownload.h"
#include "platform/base/Exception.h"

#include <QFile>
#include <QUrl>

QByteArray TWorkbookDownload::ContentType()
{
    return QByteArrayLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");
}

QByteArray TWorkbookDownload::ContentDisposition() const
{
    QByteArray ascii;
    for (const QChar ch : FileName) {
        const char16_t c = ch.unicode();
        ascii += c >= 0x20 && c < 0x7f && c != '"' && c != '\\' && c != ';' ? char(c) : '_';
    }
    return QByteArrayLiteral("attachment; filename=\"") + ascii + QByteArrayLiteral("\"; filename*=UTF-8''")
           + QUrl::toPercentEncoding(FileName);
}

TWorkbookDownload TWorkbookDownload::FromFile(const QString& path, const QString& fileName)
{
    auto file = std::make_unique<QFile>(path);
    const bool opened = file->open(QIODevice::ReadOnly);
    QFile::remove(path);
    if (!opened)
        throw Exception(QStringLiteral("不能打开文件 [%1].").arg(fileName));
    TWorkbookDownload download;
    download.FileName = fileName;
    download.Size = file->size();
    download.Body = std::move(file);
    return download;
}
