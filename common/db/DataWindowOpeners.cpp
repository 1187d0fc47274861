/*
 * Passes requests for browser and editor windows to one installed object, so this layer needs no
 * window code of its own. Each call goes through Openers, which raises an Exception naming the
 * feature while nothing is installed. For results handed over with ownership, the lookup has to
 * come before ownership is given up.
 */
#include "common/db/DataWindowOpeners.h"
#include "common/db/BrowsedResult.h"
#include "platform/ui/Exception.h"

#include <memory>

namespace {

TDataWindowOpeners* installedOpeners = nullptr;

TDataWindowOpeners& Openers(const QString& what)
{
    if (!installedOpeners)
        throw Exception(QStringLiteral("%1功能尚未提供.").arg(what));
    return *installedOpeners;
}

}  // namespace

// Only the pointer is kept, so the object must outlive its installation; nullptr brings back the
// exception.
void SetDataWindowOpeners(TDataWindowOpeners* openers)
{
    installedOpeners = openers;
}

void OpenQueryBrowser(TBrowsedResult* query, bool ownsQuery)
{
    // A result handed over is freed here when there is no window to take it.
    std::unique_ptr<TBrowsedResult> owned(ownsQuery ? query : nullptr);
    TDataWindowOpeners& openers = Openers(QStringLiteral("数据浏览"));
    // From here the installed opener answers for the result; releasing before the lookup would
    // leak it when the lookup throws.
    owned.release();
    openers.OpenQueryBrowser(query, ownsQuery);
}

void OpenAnalysisBrowser(TBrowsedResult* analysis, bool ownsAnalysis)
{
    std::unique_ptr<TBrowsedResult> owned(ownsAnalysis ? analysis : nullptr);
    TDataWindowOpeners& openers = Openers(QStringLiteral("数据浏览"));
    owned.release();
    openers.OpenAnalysisBrowser(analysis, ownsAnalysis);
}

void OpenTableFileBrowser(const QString& path)
{
    Openers(QStringLiteral("数据浏览")).OpenTableFileBrowser(path);
}

void OpenDataSnapshotBrowser(const QByteArray& snapshot, const QString& name)
{
    Openers(QStringLiteral("数据浏览")).OpenDataSnapshotBrowser(snapshot, name);
}

void OpenTextEditor(const QByteArray* text, const QString& path)
{
    Openers(QStringLiteral("文本编辑器")).OpenTextEditor(text, path);
}
