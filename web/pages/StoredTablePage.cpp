/*
 * Shows stored table bytes as a titled HTML grid. Both entry points open the bytes as a temporary
 * table and share one writer; they differ in that one reader needs a file on disk while the other
 * reads from memory.
 */
#include "web/pages/StoredTablePage.h"
#include "web/application/WebTempFiles.h"
#include "web/html/HtmlTableWriter.h"
#include "web/html/HtmlText.h"
#include "core/dataviews/snapshot/SnapshotReader.h"
#include "core/dataviews/snapshot/TableFileCopy.h"
#include "core/common/db/TempTable.h"
#include "platform/base/Exception.h"

#include <QBuffer>
#include <QFile>
#include <memory>

namespace {

void WriteTablePage(QStringList& lines, TTempTable& table, const QString& title)
{
    lines << QStringLiteral("<P class=\"big\">") + EscapeHtmlText(title) + QStringLiteral("<P>");
    WriteHtmlTable(&table, lines, true, 0);
}

} // namespace

void ShowTableFile(QStringList& lines, const QByteArray& content, const QString& name)
{
    // The stored bytes as a file of their own name, which the table copy reads.
    std::unique_ptr<TTempTable> table;
    {
        // The file lives only for this block, while the table is declared outside it and is still
        // read afterwards.
        const TTempFile stored(UploadTempFileName(name));
        QFile out(stored.Path());
        // A failed open, a short write or a failed flush raises here, so a truncated file never
        // reaches the reader.
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(content) != content.size() || !out.flush())
            throw Exception(QStringLiteral("无法写入临时文件 [%1]: %2").arg(stored.Path(), out.errorString()));
        out.close();
        table.reset(OpenTableFileCopy(stored.Path(), nullptr));
    }
    // Cuts the three characters of ".DB", so "Stock.DB" is titled "Stock"; the caller must have
    // checked the extension.
    WriteTablePage(lines, *table, name.left(name.size() - 3));
}

void ShowDataFile(QStringList& lines, const QByteArray& content, const QString& name)
{
    QBuffer buffer;
    // The data must be set before opening, since an open QBuffer ignores setData.
    buffer.setData(content);
    buffer.open(QIODevice::ReadOnly);
    const std::unique_ptr<TTempTable> table(OpenDataSnapshot(buffer, name, nullptr));
    // Here the extension ".DBD" takes four characters.
    WriteTablePage(lines, *table, name.left(name.size() - 4));
}
