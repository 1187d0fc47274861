/*
 * Forwards each request for a data window to one process-wide installed object.
 */
#include "core/common/db/DataWindowOpeners.h"
#include "platform/base/Exception.h"

namespace {

TDataWindowOpeners* installedOpeners = nullptr;

// Hands out a reference, so the three forwarding functions need no null check of their own; `what`
// is the feature name that goes into the error text.
TDataWindowOpeners& Openers(const QString& what)
{
    if (!installedOpeners)
        throw Exception(QStringLiteral("%1功能尚未提供.").arg(what));
    return *installedOpeners;
}

}  // namespace

void SetDataWindowOpeners(TDataWindowOpeners* openers)
{
    installedOpeners = openers;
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
