/*
 * Turns backslash-separated paths into a repository, a folder identity and a document name, then
 * hands the actual load or store to that repository. Path calls pass through Open, which resolves
 * and connects the database, and Find, which looks the folder up in the loaded tree. Alias results
 * and repository objects are cached in two hashes keyed by upper-cased names, so spelling variants
 * share one entry. Versions cross this interface as text and are turned back into identities
 * before a conditional store.
 */
#include "core/repository/store/RepositoryStore.h"
#include "core/repository/store/ItemNames.h"
#include "core/repository/store/LocalFiles.h"
#include "core/common/UserUtil.h"
#include "core/common/constants/SharedConstants.h"
#include "core/common/db/ConnectDatabase.h"
#include "core/common/db/Mapper.h"
#include "core/common/db/TempFiles.h"
#include "platform/data/Database.h"
#include "platform/base/Exception.h"
#include "platform/base/Format.h"
#include "platform/base/Gbk.h"

#include <QIODevice>

// Plain ASCII is valid UTF-8, so the GBK branch is reached only by bytes that break the UTF-8
// rules.
QString DocumentText(const QByteArray& bytes)
{
    // The three marker bytes are cut off, so they do not show up as a character at the start of
    // the text.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    return IsValidUtf8(bytes) ? QString::fromUtf8(bytes) : GbkToUnicode(bytes);
}

TRepositoryStore::TRepositoryStore(QObject* parent) : QObject(parent) {}

TRepositoryStore::~TRepositoryStore() = default;

QString TRepositoryStore::AliasOf(const QString& database)
{
    const QString key = database.toUpper();
    if (const auto known = FAliases.constFind(key); known != FAliases.constEnd())
        return *known;
    QString alias;
    const QStringList names = Session().DatabaseNames();
    for (const QString& name : names)
        if (name.compare(database, Qt::CaseInsensitive) == 0)
            alias = name;
    // Display names are tried only when no alias matched, so an alias wins over another database's
    // display name of the same spelling.
    if (alias.isEmpty() && !database.isEmpty()) {
        TDBMapper mapper(nullptr, false);
        for (const QString& name : names)
            if (alias.isEmpty() && mapper.LocateName(name) && mapper.ExpandDisplayName(name).compare(database, Qt::CaseInsensitive) == 0)
                alias = name;
    }
    // Only hits are cached; a name that was not found is looked up again on the next call.
    if (!alias.isEmpty())
        FAliases.insert(key, alias);
    return alias;
}

TRepository* TRepositoryStore::Repository(const QString& database)
{
    const QString alias = AliasOf(database);
    if (alias.isEmpty() || !ConnectDatabase(alias))
        return nullptr;
    // Keyed by alias rather than by the caller's spelling, so a display name and its alias reach
    // the same object. The reference lets the new object below go straight into the hash.
    TRepository*& repository = FRepositories[alias.toUpper()];
    if (!repository)
        repository = new TRepository(alias, this);
    repository->Load();
    return repository;
}

// An empty name means a folder already located, so only a document costs a database query.
bool TRepositoryStore::TLocation::Exists() const
{
    return Name.isEmpty() || !Repository->Rows().Named(Folder, Name).isEmpty();
}

TRepositoryStore::TLocation TRepositoryStore::Open(const QString& path, QStringList& inside, const QString& messagePath)
{
    // "db\disk\sub\" splits into db, disk, sub and an empty part; the empty part is dropped, and
    // takeFirst below leaves disk and sub for Find. A path with nothing after the database, such
    // as "db" or "db\", ends with one part and is reported as not found.
    inside = path.split(QLatin1Char('\\'));
    if (inside.size() > 1 && inside.last().isEmpty())
        inside.removeLast();
    TLocation at;
    at.Repository = inside.size() > 1 ? Repository(inside.takeFirst()) : nullptr;
    if (!at.Repository)
        throw Exception(Format(SNotFound, messagePath));
    return at;
}

bool TRepositoryStore::Find(TLocation& at, const QStringList& inside)
{
    at.Folder = at.Repository->Model()->FindPath(inside);
    if (!at.Folder.IsValid()) {
        // Another user may have made it since the tree was read.
        at.Repository->Reload();
        at.Folder = at.Repository->Model()->FindPath(inside);
    }
    return at.Folder.IsValid();
}

TRepositoryStore::TLocation TRepositoryStore::LocateFolder(const QString& path)
{
    QStringList inside;
    TLocation at = Open(path, inside, path);
    if (!Find(at, inside))
        throw Exception(Format(SNotFound, path));
    return at;
}

// For "db\disk\a.txt" the folder part is "db\disk\" and the name "a.txt". Without any backslash
// the cut is -1, the folder part is empty and Open throws. Only the folder is looked up here;
// whether the document exists is left to the caller.
TRepositoryStore::TLocation TRepositoryStore::LocateDocument(const QString& path)
{
    const qsizetype cut = path.lastIndexOf(QLatin1Char('\\'));
    QStringList inside;
    TLocation at = Open(path.left(cut + 1), inside, path);
    if (!Find(at, inside))
        throw Exception(Format(SNotFound, path));
    at.Name = path.mid(cut + 1);
    return at;
}

TRepositoryStore::TLocation TRepositoryStore::LocateItem(const QString& path)
{
    QStringList inside;
    TLocation at = Open(path, inside, path);
    // Folders are tried first, so a folder hides a document of the same name beside it.
    return Find(at, inside) ? at : LocateDocument(path);
}

QString TRepositoryStore::PathOf(const TRepository& repository, const TRepositoryId& folder)
{
    const QString inside = repository.Model()->PathOf(folder);
    return inside.isEmpty() ? repository.DatabaseName() : repository.DatabaseName() + QLatin1Char('\\') + inside;
}

void TRepositoryStore::Store(TDocumentContent& content, const QString& path, bool newName)
{
    const TLocation at = LocateDocument(path);
    // An empty name is let through only with newName; otherwise it is refused before the
    // repository is asked to store.
    if (!newName && at.Name.isEmpty())
        throw Exception(Format(SInvalidName, at.Name));
    at.Repository->StoreDocument(at.Folder, at.Name, content, newName);
}

void TRepositoryStore::StoreDocumentStream(const QByteArray& stream, const QString& path, bool newName)
{
    TDocumentContent content(stream);
    Store(content, path, newName);
}

void TRepositoryStore::StoreDocumentDevice(QIODevice& content, const QString& path, bool newName)
{
    TDocumentContent pieces(content, path);
    Store(pieces, path, newName);
}

namespace {

// A version as text: the identity's day and milliseconds.
QString VersionText(const TRepositoryId& id)
{
    // Day 45000 and time 1234 give "45000:1234"; an invalid identity gives an empty text.
    return id.IsValid() ? QStringLiteral("%1:%2").arg(id.Date).arg(id.Time) : QString();
}

// Reads back what VersionText wrote. Text without exactly two parts, or whose numbers make no
// valid identity, gives a default identity instead of an error, as toInt yields 0 for what it
// cannot read.
TRepositoryId VersionId(const QString& text)
{
    TRepositoryId id;
    const QStringList parts = text.split(u':');
    if (parts.size() == 2) {
        id.Date = parts[0].toInt();
        id.Time = parts[1].toInt();
    }
    return id.IsValid() ? id : TRepositoryId();
}

} // namespace

QString TRepositoryStore::DocumentVersion(const QString& path)
{
    const TLocation at = LocateDocument(path);
    return VersionText(at.Repository->CurrentVersion(at.Folder, at.Name));
}

QString TRepositoryStore::KnownVersion(const QString& path)
{
    const TLocation at = LocateDocument(path);
    return VersionText(at.Repository->KnownVersion(at.Folder, at.Name));
}

std::optional<QString> TRepositoryStore::StoreDocumentAt(const QByteArray& stream, const QString& path, const QString& version)
{
    const TLocation at = LocateDocument(path);
    if (at.Name.isEmpty())
        throw Exception(Format(SInvalidName, at.Name));
    const std::optional<TDocumentEntry> entry = at.Repository->StoreDocumentAt(at.Folder, at.Name, stream, VersionId(version));
    if (!entry)
        return std::nullopt;
    // The returned version belongs to the entry just stored, in the form this method accepts, so a
    // caller can pass it to its next store.
    return VersionText(entry->Id);
}

void TRepositoryStore::StoreLocalFile(const QString& fileName, const QString& path)
{
    const TLocation at = LocateDocument(path);
    CheckItemName(at.Name);
    at.Repository->StoreDocument(at.Folder, at.Name, ReadDiskFile(fileName), false);
}

void TRepositoryStore::LoadDocumentStream(QByteArray& stream, const QString& path)
{
    const TLocation at = LocateDocument(path);
    // Appends to the caller's bytes; what the array already held stays in front.
    stream += at.Repository->LoadDocument(at.Folder, at.Name, path);
}

void TRepositoryStore::LoadDocumentLines(QStringList& lines, const QString& path)
{
    QByteArray content;
    LoadDocumentStream(content, path);
    QString text = DocumentText(content);
    // Pairs are replaced before single carriage returns, otherwise each "\r\n" would become two
    // line breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    // One final break was chopped, so "a\r\nb\r\n" gives two lines, not three. A document holding
    // just a line break still gives one empty line, while a document with no bytes gives an empty
    // list.
    lines = text.isEmpty() && content.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

QString TRepositoryStore::ExtractToTempFile(const QString& path)
{
    const TLocation at = LocateDocument(path);
    // The name becomes a file name: it must not lead out of the temporary folder.
    CheckItemName(at.Name);
    // The opened device is a temporary that lives until WriteFreshFile returns, so the content can
    // be read from it during the whole write.
    return WriteFreshFile(GetTempDir() + at.Name, *at.Repository->OpenDocument(at.Folder, at.Name, path), true);
}

std::unique_ptr<QIODevice> TRepositoryStore::OpenDocumentStream(const QString& path)
{
    const TLocation at = LocateDocument(path);
    return at.Repository->OpenDocument(at.Folder, at.Name, path);
}

QString TRepositoryStore::DatabaseOfPath(const QString& path)
{
    const QString alias = AliasOf(path.section(QLatin1Char('\\'), 0, 0));
    // An unknown database comes back as the path spelled it, so the result alone does not show
    // that the database exists.
    return alias.isEmpty() ? path.section(QLatin1Char('\\'), 0, 0) : alias;
}

TRepositoryStore& RepositoryStore()
{
    static TRepositoryStore store;
    return store;
}

void InstallRepositoryStore()
{
    // Taking the address also creates the store if nothing has used it yet; being a function
    // static, it stays valid until the program ends.
    SetDocumentStore(&RepositoryStore());
}
