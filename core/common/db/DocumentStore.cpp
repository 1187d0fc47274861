/*
 * Routes document calls to one process-wide store and supplies base behaviour for stores that
 * override little. Each free function except the two that set and test the store fetches it
 * through Store(), which raises with the path when none is installed, then calls the virtual
 * method of the same name. The base methods either build on another virtual method, give a neutral
 * answer, or raise the same error as a missing store.
 */
#include "core/common/db/DocumentStore.h"
#include "platform/base/Exception.h"

#include <QBuffer>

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

void TDocumentStore::StoreDocumentDevice(QIODevice& content, const QString& path, bool newName)
{
    // A sequential device cannot tell its size, so -1 switches the check off. Otherwise the count
    // runs from the current position: size 100 at position 20 expects 80 bytes.
    const qint64 expected = content.isSequential() ? -1 : content.size() - content.pos();
    const QByteArray bytes = content.readAll();
    // readAll() reports no error itself, so a short result is the sign of a failed read. Raising
    // here keeps a truncated document from being stored.
    if (expected >= 0 && bytes.size() != expected)
        throw Exception(QStringLiteral("不能读取文档 [%1] 的内容: %2.").arg(path, content.errorString()));
    StoreDocumentStream(bytes, path, newName);
}

void TDocumentStore::StoreLocalFile(const QString&, const QString& path)
{
    RaiseNoStore(path);
}

void TDocumentStore::LoadDocumentStream(QByteArray&, const QString& path)
{
    RaiseNoStore(path);
}

std::unique_ptr<QIODevice> TDocumentStore::OpenDocumentStream(const QString& path)
{
    // Goes through the virtual load, so a store that overrides only LoadDocumentStream gets the
    // device form as well.
    QByteArray stream;
    LoadDocumentStream(stream, path);
    return BytesDevice(stream);
}

void TDocumentStore::LoadDocumentLines(QStringList&, const QString& path)
{
    RaiseNoStore(path);
}

QString TDocumentStore::ExtractToTempFile(const QString& path)
{
    // RaiseNoStore is [[noreturn]], which is why no value is returned here.
    RaiseNoStore(path);
}

QString TDocumentStore::DatabaseOfPath(const QString& path)
{
    // "DB\Disk\Doc" gives "DB"; a path without a backslash comes back whole.
    return path.section(QLatin1Char('\\'), 0, 0);
}

QString TDocumentStore::DocumentVersion(const QString&)
{
    return QString();
}

QString TDocumentStore::KnownVersion(const QString&)
{
    return QString();
}

std::optional<QString> TDocumentStore::StoreDocumentAt(const QByteArray& stream, const QString& path, const QString&)
{
    StoreDocumentStream(stream, path, false);
    // The empty string is a value, not std::nullopt, so the caller sees a completed store.
    return QString();
}

std::unique_ptr<QIODevice> BytesDevice(const QByteArray& bytes)
{
    auto device = std::make_unique<QBuffer>();
    // The data must be set before open(), since QBuffer ignores setData() on an open buffer. The
    // buffer holds its own array, so the device may outlive `bytes`.
    device->setData(bytes);
    device->open(QIODevice::ReadOnly);
    return device;
}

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

void StoreDocumentDevice(QIODevice& content, const QString& path, bool newName)
{
    Store(path).StoreDocumentDevice(content, path, newName);
}

void StoreLocalFile(const QString& fileName, const QString& path)
{
    Store(path).StoreLocalFile(fileName, path);
}

void LoadDocumentStream(QByteArray& stream, const QString& path)
{
    Store(path).LoadDocumentStream(stream, path);
}

std::unique_ptr<QIODevice> OpenDocumentStream(const QString& path)
{
    return Store(path).OpenDocumentStream(path);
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

QString DocumentVersion(const QString& path)
{
    return Store(path).DocumentVersion(path);
}

QString KnownVersion(const QString& path)
{
    return Store(path).KnownVersion(path);
}

std::optional<QString> StoreDocumentAt(const QByteArray& stream, const QString& path, const QString& version)
{
    return Store(path).StoreDocumentAt(stream, path, version);
}
