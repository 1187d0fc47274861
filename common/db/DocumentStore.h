#pragma once
#include <QByteArray>
#include <QString>

// The document repository's store, which the repository subsystem installs. Until it
// is there, storing raises "not available" instead of pretending to have stored.
class TDocumentStore {
public:
    virtual ~TDocumentStore() = default;
    // Stores the bytes as the document of that repository path (database, disk,
    // folders and name joined by "\"); with newName false an existing document of
    // the same name is overwritten. Failures raise Exception.
    virtual void StoreDocumentStream(const QByteArray& stream, const QString& path, bool newName) = 0;
};

// Installs `store` (not owned; nullptr removes it).
void SetDocumentStore(TDocumentStore* store);

void StoreDocumentStream(const QByteArray& stream, const QString& path, bool newName);
