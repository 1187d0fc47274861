/*
 * Routes document loading and storing to the one installed store. The free functions fetch it
 * through Store, which raises an Exception naming the path while none is installed. The base class
 * raises the same Exception for operations that a store does not override, so a partial store
 * fails loudly instead of returning empty data.
 */
#include "common/db/DocumentStore.h"
#include "platform/ui/Exception.h"

namespace {

TDocumentStore* installedStore = nullptr;

[[noreturn]] void RaiseNoStore(const QString& path)
{
    throw Exception(QStringLiteral("文档库功能尚未提供,不能保存或读取文档 [%1].").arg(path));
}

TDocumentStore& Store(const QString& path)
{
    if (!installedStore)
        RaiseNoStore(path);
    return *installedStore;
}

} // namespace

void TDocumentStore::StoreLocalFile(const QString&, const QString& path)
{
    RaiseNoStore(path);
}

void TDocumentStore::LoadDocumentStream(QByteArray&, const QString& path)
{
    RaiseNoStore(path);
}

void TDocumentStore::LoadDocumentLines(QStringList&, const QString& path)
{
    RaiseNoStore(path);
}

// No return is needed, as RaiseNoStore is declared noreturn.
QString TDocumentStore::ExtractToTempFile(const QString& path)
{
    RaiseNoStore(path);
}

// The database is the part before the first backslash: "BENCH\模板\报表.XLSX" gives "BENCH", and a
// path without a backslash comes back whole.
QString TDocumentStore::DatabaseOfPath(const QString& path)
{
    return path.section(QLatin1Char('\\'), 0, 0);
}

// The store is borrowed and must stay alive until it is replaced or removed.
void SetDocumentStore(TDocumentStore* store)
{
    installedStore = store;
}

bool HasDocumentStore()
{
    return installedStore != nullptr;
}

void StoreDocumentStream(const QByteArray& stream, const QString& path, bool newName)
{
    Store(path).StoreDocumentStream(stream, path, newName);
}

void StoreLocalFile(const QString& fileName, const QString& path)
{
    Store(path).StoreLocalFile(fileName, path);
}

void LoadDocumentStream(QByteArray& stream, const QString& path)
{
    Store(path).LoadDocumentStream(stream, path);
}

void LoadDocumentLines(QStringList& lines, const QString& path)
{
    Store(path).LoadDocumentLines(lines, path);
}

QString ExtractToTempFile(const QString& path)
{
    return Store(path).ExtractToTempFile(path);
}

QString DatabaseOfPath(const QString& path)
{
    return Store(path).DatabaseOfPath(path);
}
