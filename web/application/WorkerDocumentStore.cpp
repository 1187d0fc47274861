/*
 * Gives the database layer one shared document store whose calls each end in a repository store
 * private to the calling thread. The shared object has no data of its own, so threads can use it
 * together. Installing it also sets a login prompt that refuses at once.
 */
#include "web/application/WorkerDocumentStore.h"
#include "core/repository/store/RepositoryStore.h"
#include "core/common/db/DocumentStore.h"
#include "core/common/db/LoginPrompt.h"

#include <QIODevice>
#include <memory>

namespace {

class TWorkerDocumentStore : public TDocumentStore {
public:
    void StoreDocumentStream(const QByteArray& stream, const QString& path, bool newName) override
    {
        Store().StoreDocumentStream(stream, path, newName);
    }
    void StoreLocalFile(const QString& fileName, const QString& path) override { Store().StoreLocalFile(fileName, path); }
    void LoadDocumentStream(QByteArray& stream, const QString& path) override { Store().LoadDocumentStream(stream, path); }
    std::unique_ptr<QIODevice> OpenDocumentStream(const QString& path) override
    {
        return Store().OpenDocumentStream(path);
    }
    void LoadDocumentLines(QStringList& lines, const QString& path) override { Store().LoadDocumentLines(lines, path); }
    QString ExtractToTempFile(const QString& path) override { return Store().ExtractToTempFile(path); }
    QString DatabaseOfPath(const QString& path) override { return Store().DatabaseOfPath(path); }

private:
    static TRepositoryStore& Store()
    {
        // Each thread has its own pointer, empty until the first call there, so a worker that
        // touches no document makes no repository store.
        thread_local std::unique_ptr<TRepositoryStore> store;
        if (!store)
            store = std::make_unique<TRepositoryStore>();
        return *store;
    }
};

class TNeverAskingLoginPrompt : public TLoginPrompt {
public:
    bool ShowLoginDialog(const QString&, QString&, QString&) override { return false; }
};

} // namespace

void InstallWebDocumentStore()
{
    // Both are registered by address, so they are static: plain locals would be gone once this
    // function returns.
    static TWorkerDocumentStore store;
    static TNeverAskingLoginPrompt prompt;
    SetDocumentStore(&store);
    SetLoginPrompt(&prompt);
}
