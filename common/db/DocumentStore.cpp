#include "common/db/DocumentStore.h"
#include "platform/ui/Exception.h"

namespace {
TDocumentStore* installedStore = nullptr;
}

void SetDocumentStore(TDocumentStore* store)
{
    installedStore = store;
}

void StoreDocumentStream(const QByteArray& stream, const QString& path, bool newName)
{
    if (!installedStore)
        throw Exception(QStringLiteral("文档库功能尚未提供,不能保存文档 [%1].").arg(path));
    installedStore->StoreDocumentStream(stream, path, newName);
}
