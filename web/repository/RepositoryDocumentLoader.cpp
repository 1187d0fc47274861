/*
 * Turns a repository path into a document's stream, temporary copy or lines. Each path is first
 * checked and moved to the served database by ServedPath, and the store call then runs inside
 * Translated, so the entry points report a missing document alike.
 */
#include "web/repository/RepositoryDocumentLoader.h"
#include "web/application/WebConnection.h"
#include "web/application/WebTempFiles.h"
#include "core/query/QueryHeader.h"
#include "core/common/constants/SharedConstants.h"
#include "core/common/db/DocumentStore.h"
#include "platform/base/Exception.h"
#include "platform/base/Format.h"

#include <QFile>
#include <QIODevice>

namespace {

// The served path of a document path, or the loader's message for one that cannot
// name a document.
QString ServedPath(const QString& path)
{
    if (path.isEmpty())
        throw Exception(QStringLiteral("文件名不能为空."));
    const QStringList segments = path.split(u'\\');
    // A split always gives at least one segment, so last() is valid here. A path ending in a
    // backslash has an empty last segment and is refused.
    if (segments.size() < 3 || segments.last().isEmpty())
        throw Exception(QStringLiteral("文件 [%1] 不存在.").arg(segments.last()));
    return ReplacePathRoot(WebDatabaseAlias(), path);
}

// Runs a store call, its not-found turned into the loader's message; any other
// failure (the database's) passes as it is.
template <class Call>
auto Translated(const QString& served, Call call)
{
    try {
        return call();
    } catch (const Exception& e) {
        // The store's error is recognised by its text, which has to be built from the same served
        // path; with any other wording it would pass through untranslated.
        if (e.Message() == Format(SNotFound, served))
            throw Exception(QStringLiteral("文件 [%1] 不存在.").arg(served.section(u'\\', -1)));
        throw;
    }
}

} // namespace

std::unique_ptr<QIODevice> LoadRepositoryFile(const QString& path)
{
    const QString served = ServedPath(path);
    return Translated(served, [&] { return OpenDocumentStream(served); });
}

QString LoadRepositoryFileToTemp(const QString& path)
{
    const std::unique_ptr<QIODevice> in = LoadRepositoryFile(path);
    // Declared before the QFile, so that on an exception the file is closed before its temporary
    // holder ends.
    TTempFile temp(UploadTempFileName(path.section(u'\\', -1)));
    QFile out(temp.Path());
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw Exception(QStringLiteral("无法写入临时文件 [%1]: %2").arg(temp.Path(), out.errorString()));
    char buffer[64 * 1024];
    for (;;) {
        const qint64 n = in->read(buffer, sizeof buffer);
        // A negative count is a read error and zero the end; taking both as the end would pass off
        // a cut-short copy as complete.
        if (n < 0)
            throw Exception(QStringLiteral("读取文件 [%1] 失败: %2").arg(path.section(u'\\', -1), in->errorString()));
        if (n == 0)
            break;
        if (out.write(buffer, n) != n)
            throw Exception(QStringLiteral("无法写入临时文件 [%1]: %2").arg(temp.Path(), out.errorString()));
    }
    // Buffered bytes may reach the disk only now, so a full disk can first show here.
    if (!out.flush())
        throw Exception(QStringLiteral("无法写入临时文件 [%1]: %2").arg(temp.Path(), out.errorString()));
    out.close();
    return temp.Release();
}

void LoadRepositoryFileLines(QStringList& lines, const QString& path)
{
    const QString served = ServedPath(path);
    Translated(served, [&] { LoadDocumentLines(lines, served); });
}
