#pragma once
#include "core/repository/store/Repository.h"
#include "core/common/db/DocumentStore.h"

#include <QHash>
#include <QObject>

// The repositories of every database, addressed by repository path: database,
// disk, folders and document name joined by "\". The database may be named by its
// alias or by the display name its mapping gives it; names compare with Latin
// letters in any case. It is the document store the database layer and the dialog
// service call (InstallRepositoryStore), and what the repository windows, the query
// engine and the forms load and store documents through.
//
// One store serves one thread (its database connections belong to that thread);
// the program's store serves the GUI thread.
class TRepositoryStore : public QObject, public TDocumentStore {
    Q_OBJECT
public:
    explicit TRepositoryStore(QObject* parent = nullptr);
    ~TRepositoryStore() override;

    // The repository of a database, connected (with its login) and with its tree
    // loaded; nullptr when no database has that name or its login is cancelled. The
    // same object for every caller, so windows of one database share its model.
    TRepository* Repository(const QString& database);
    // The alias a path's first segment names, or empty.
    QString AliasOf(const QString& database);

    // A place in a repository: a folder, and for a document its name.
    struct TLocation {
        TRepository* Repository = nullptr;
        TRepositoryId Folder;
        QString Name;
        // A document path names a document only where its folder holds one of the
        // name (a folder located is there).
        bool Exists() const;
    };
    // A disk or folder path (a trailing "\" allowed); "[path] 没有找到." when there is
    // none, also after reading the stored tree again.
    TLocation LocateFolder(const QString& path);
    // A document path: its folder and name; the message names the whole path.
    TLocation LocateDocument(const QString& path);
    // A path of a disk or folder (Name empty) or else of a document.
    TLocation LocateItem(const QString& path);
    // The path of a disk or folder of a repository, with the alias first.
    static QString PathOf(const TRepository& repository, const TRepositoryId& folder);

    void StoreDocumentStream(const QByteArray& stream, const QString& path, bool newName) override;
    void StoreDocumentDevice(QIODevice& content, const QString& path, bool newName) override;
    void StoreLocalFile(const QString& fileName, const QString& path) override;
    void LoadDocumentStream(QByteArray& stream, const QString& path) override;
    std::unique_ptr<QIODevice> OpenDocumentStream(const QString& path) override;
    void LoadDocumentLines(QStringList& lines, const QString& path) override;
    QString ExtractToTempFile(const QString& path) override;
    QString DatabaseOfPath(const QString& path) override;
    QString DocumentVersion(const QString& path) override;
    QString KnownVersion(const QString& path) override;
    std::optional<QString> StoreDocumentAt(const QByteArray& stream, const QString& path, const QString& version) override;

private:
    TLocation Open(const QString& path, QStringList& inside, const QString& messagePath);
    bool Find(TLocation& at, const QStringList& inside);
    void Store(TDocumentContent& content, const QString& path, bool newName);
    QHash<QString, QString> FAliases;             // upper-cased segment -> alias
    QHash<QString, TRepository*> FRepositories;   // upper-cased alias -> repository
};

// A stored document's text: UTF-8 when the bytes are valid UTF-8 (ours), else GBK
// (older ones).
QString DocumentText(const QByteArray& bytes);

// The program's store (of the GUI thread), made on first use.
TRepositoryStore& RepositoryStore();
// Puts the program's store behind the database layer's document functions.
void InstallRepositoryStore();
