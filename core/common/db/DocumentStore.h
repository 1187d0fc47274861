#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class QIODevice;

// The document repository's store, which the repository subsystem installs. Until it
// is there, every call raises "not available" instead of pretending to have loaded
// or stored. A path is a repository path: database, disk, folders and name joined
// by "\".
class TDocumentStore {
public:
    virtual ~TDocumentStore() = default;
    // Stores the bytes as the document of that path; with newName false an existing
    // document of the same name is overwritten. Failures raise Exception.
    virtual void StoreDocumentStream(const QByteArray& stream, const QString& path, bool newName) = 0;
    // Stores the bytes a device gives from its start to its end, read in pieces
    // where the store can write them so: a large document is never held whole. A
    // read that fails stores nothing. This base reads the device whole.
    virtual void StoreDocumentDevice(QIODevice& content, const QString& path, bool newName);
    // Stores a local file's bytes under the path.
    virtual void StoreLocalFile(const QString& fileName, const QString& path);
    // Appends the document's bytes to stream; "[%s] 没有找到." for a missing document.
    virtual void LoadDocumentStream(QByteArray& stream, const QString& path);
    // The document's bytes as a device read in pieces as they are asked for, so
    // that a large document is never held whole where the store can help it; this
    // base loads the stream whole. "[%s] 没有找到." for a missing document.
    virtual std::unique_ptr<QIODevice> OpenDocumentStream(const QString& path);
    // Replaces lines by the document's text (lines split at CR LF, LF or CR).
    virtual void LoadDocumentLines(QStringList& lines, const QString& path);
    // Copies the document into a new registered temporary file and returns its path.
    virtual QString ExtractToTempFile(const QString& path);
    // The alias of the database a path begins with (its first segment may be the
    // database's display name).
    virtual QString DatabaseOfPath(const QString& path);

    // Versions tell a window whether the document it shows is still the one stored:
    // a version is the identity of a store of the document, as text; empty stands
    // for no document. A store without versions (this base) keeps none, and every
    // document then counts as unchanged.
    //
    // The version of the document under the path now.
    virtual QString DocumentVersion(const QString& path);
    // The version of the document as this program last read it (whole, or as lines)
    // or stored it: taken right after a window loaded its content, it is the version
    // of that content.
    virtual QString KnownVersion(const QString& path);
    // Stores the bytes under the path only while the document there is still at
    // `version` (an empty version: while there is none), in one step with the check;
    // the new version, or nothing when another store came first (nothing is stored).
    virtual std::optional<QString> StoreDocumentAt(const QByteArray& stream, const QString& path, const QString& version);
};

// Bytes held in memory as a device open for reading.
std::unique_ptr<QIODevice> BytesDevice(const QByteArray& bytes);

// Installs `store` (not owned; nullptr removes it).
void SetDocumentStore(TDocumentStore* store);
bool HasDocumentStore();

void StoreDocumentStream(const QByteArray& stream, const QString& path, bool newName);
void StoreDocumentDevice(QIODevice& content, const QString& path, bool newName);
void StoreLocalFile(const QString& fileName, const QString& path);
void LoadDocumentStream(QByteArray& stream, const QString& path);
std::unique_ptr<QIODevice> OpenDocumentStream(const QString& path);
void LoadDocumentLines(QStringList& lines, const QString& path);
QString ExtractToTempFile(const QString& path);
QString DatabaseOfPath(const QString& path);
QString DocumentVersion(const QString& path);
QString KnownVersion(const QString& path);
std::optional<QString> StoreDocumentAt(const QByteArray& stream, const QString& path, const QString& version);
