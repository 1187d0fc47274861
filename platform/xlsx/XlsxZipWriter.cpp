/*
 * Builds a new zip file entry by entry through minizip. An entry is either copied from an existing
 * package in its compressed form or compressed here by Begin, Write and End in that order, which
 * Add does in one go. FZip tells whether the file is still unfinished: until Finish clears it, the
 * destructor closes and deletes the file, so an exception midway leaves no partial workbook.
 */
#include "platform/xlsx/XlsxZipWriter.h"
#include "platform/xlsx/XlsxPackage.h"
#include "platform/base/Exception.h"

#include <QDateTime>
#include <QFile>
#include <minizip/unzip.h>
#include <minizip/zip.h>

namespace {

zip_fileinfo NowInfo()
{
    const QDateTime now = QDateTime::currentDateTime();
    zip_fileinfo info{};
    info.tmz_date.tm_sec = uInt(now.time().second());
    info.tmz_date.tm_min = uInt(now.time().minute());
    info.tmz_date.tm_hour = uInt(now.time().hour());
    info.tmz_date.tm_mday = uInt(now.date().day());
    // minizip counts months from 0 but takes the year in full.
    info.tmz_date.tm_mon = uInt(now.date().month() - 1);
    info.tmz_date.tm_year = uInt(now.date().year());
    return info;
}

} // namespace

TXlsxZipWriter::TXlsxZipWriter(const QString& path)
    : FPath(path)
{
    FZip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    if (!FZip)
        throw Exception(QStringLiteral("不能写入 Excel 文件 [%1].").arg(path));
}

TXlsxZipWriter::~TXlsxZipWriter()
{
    if (!FZip)
        return;
    zipClose(FZip, nullptr);
    QFile::remove(FPath);
}

void TXlsxZipWriter::Fail() const
{
    throw Exception(QStringLiteral("不能写入 Excel 文件 [%1].").arg(FPath));
}

// Moves the data without unpacking it: both sides are opened in raw mode, and the compression
// method and level read from the source are passed on. The source handle's current entry changes,
// so no other read from that package may be under way.
void TXlsxZipWriter::CopyEntry(const TXlsxPackage& from, const QString& entry)
{
    unzFile source = from.Handle();
    const QByteArray name = entry.toUtf8();
    unz_file_info64 info;
    int method = 0;
    int level = 0;
    if (unzLocateFile(source, name.constData(), 1) != UNZ_OK
        || unzGetCurrentFileInfo64(source, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK
        || unzOpenCurrentFile2(source, &method, &level, 1) != UNZ_OK)
        throw Exception(QStringLiteral("Excel 工作簿的 [%1] 部分已经损坏.").arg(entry));
    zip_fileinfo target = NowInfo();
    // A nonzero dosDate takes precedence over the broken-down time, so the entry keeps its
    // original timestamp; with zero the current time applies.
    target.dosDate = info.dosDate;
    target.internal_fa = info.internal_fa;
    target.external_fa = info.external_fa;
    const bool opened = zipOpenNewFileInZip2_64(FZip, name.constData(), &target, nullptr, 0, nullptr, 0, nullptr,
                                                method, level, 1, info.uncompressed_size >= 0xffffffffu) == ZIP_OK;
    QByteArray buffer(1 << 16, Qt::Uninitialized);
    int n = 0;
    bool written = opened;
    while (written && (n = unzReadCurrentFile(source, buffer.data(), int(buffer.size()))) > 0)
        written = zipWriteInFileInZip(FZip, buffer.constData(), unsigned(n)) == ZIP_OK;
    // The source entry is closed before any failure is raised, so the package's handle isn't left
    // with an open entry.
    unzCloseCurrentFile(source);
    // In raw mode minizip can't work out the uncompressed size and checksum itself, so both come
    // from the source entry. A negative n means that reading failed.
    if (!opened || !written || n < 0 || zipCloseFileInZipRaw64(FZip, info.uncompressed_size, info.crc) != ZIP_OK)
        Fail();
}

void TXlsxZipWriter::Begin(const QString& entry, bool fast)
{
    zip_fileinfo info = NowInfo();
    if (zipOpenNewFileInZip64(FZip, entry.toUtf8().constData(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                              fast ? Z_BEST_SPEED : Z_DEFAULT_COMPRESSION, 0) != ZIP_OK)
        Fail();
}

void TXlsxZipWriter::Write(const char* data, qsizetype size)
{
    if (size > 0 && zipWriteInFileInZip(FZip, data, unsigned(size)) != ZIP_OK)
        Fail();
}

void TXlsxZipWriter::End()
{
    if (zipCloseFileInZip(FZip) != ZIP_OK)
        Fail();
}

void TXlsxZipWriter::Add(const QString& entry, const QByteArray& content)
{
    Begin(entry);
    Write(content);
    End();
}

void TXlsxZipWriter::Finish()
{
    void* zip = FZip;
    // Cleared before closing, since zipClose releases the handle even on failure and the
    // destructor must neither close it again nor delete a finished file. For the same reason a
    // failed close has to remove the file here.
    FZip = nullptr;
    if (zipClose(zip, nullptr) != ZIP_OK) {
        QFile::remove(FPath);
        Fail();
    }
}
