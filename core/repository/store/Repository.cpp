#include "core/repository/store/Repository.h"
#include "core/repository/store/FolderTreeText.h"
#include "core/repository/store/ItemNames.h"
#include "core/common/UserUtil.h"
#include "core/common/constants/SharedConstants.h"
#include "platform/base/Exception.h"
#include "platform/base/Format.h"
#include "platform/base/Gbk.h"

#include <QRandomGenerator>
#include <QThread>

namespace {

// How often a change is tried again while other writers keep coming first.
constexpr int MaxAttempts = 50;

// A pause of random length, so that two writers that met do not meet again.
void StepAside()
{
    QThread::msleep(QRandomGenerator::global()->bounded(1, 25));
}

} // namespace

TRepository::TRepository(const QString& alias, QObject* parent)
    : QObject(parent), FRows(alias), FModel(new TRepositoryTreeModel(this))
{
}

TRepository::~TRepository() = default;

void TRepository::Load()
{
    if (FModel->IsLoaded())
        return;
    FRows.EnsureFolderIndex();
    for (int attempt = 0; attempt < MaxAttempts; ++attempt) {
        const TRepositoryRows::TTreeRow row = FRows.ReadTree();
        if (row.Text && !row.Text->isEmpty()) {
            TFolderTreeEdit(*FModel).Load(ReadFolderTreeText(*row.Text));
            FStored = row;
            try {
                FRows.RemoveUnreachable();
            } catch (const Exception&) {
                // Left-overs that cannot be removed now (a database this user may
                // only read) wait for another opening; they are listed nowhere.
            }
            return;
        }
        QList<TFolderLine> disks;
        const QList<TRepositoryId> ids = NextRepositoryIds(int(SDefaultVirtualDisks.size()));
        for (size_t i = 0; i < SDefaultVirtualDisks.size(); ++i)
            disks.append({1, SDefaultVirtualDisks[i], ids[qsizetype(i)], QString()});
        const QByteArray text = WriteFolderTreeText(disks);
        if (FRows.SwapTree(row, text)) {
            TFolderTreeEdit(*FModel).Load(disks);
            FStored = {true, text};
            return;
        }
    }
    RaiseRepositoryBusy();
}

void TRepository::Merge(const TRepositoryRows::TTreeRow& row, const TRepositoryId& standing)
{
    if (!row.Text || row.Text->isEmpty()) {
        FStored = row;
        return;
    }
    const QList<TFolderLine> lines = ReadFolderTreeText(*row.Text);
    const QString standingName = FModel->NameOf(standing);
    FStored = row;
    if (TFolderTreeEdit(*FModel).Merge(lines, standing))
        throw Exception(Format(SDeletedByOtherUser, standingName));
}

void TRepository::Reload(const TRepositoryId& standing)
{
    if (!FModel->IsLoaded()) {
        Load();
        return;
    }
    Merge(FRows.ReadTree(), standing);
}

void TRepository::ChangeFolderTree(const std::function<void(TFolderTreeEdit&)>& change, const TRepositoryId& standing)
{
    Load();
    // The model goes back to the stored tree when the change cannot be stored.
    const auto restore = [this] {
        if (FStored.Text && !FStored.Text->isEmpty())
            TFolderTreeEdit(*FModel).Merge(ReadFolderTreeText(*FStored.Text), TRepositoryId());
    };
    for (int attempt = 0; attempt < MaxAttempts; ++attempt) {
        Reload(standing);
        TFolderTreeEdit edit(*FModel);
        try {
            change(edit);
        } catch (...) {
            restore();
            throw;
        }
        const QByteArray text = WriteFolderTreeText(FModel->Lines());
        if (FStored.Text && *FStored.Text == text)
            return;
        if (FRows.SwapTree(FStored, text)) {
            FStored = {true, text};
            return;
        }
    }
    restore();
    RaiseRepositoryBusy();
}

TRepositoryId TRepository::ValidFolder(const TRepositoryId& folder) const
{
    if (!folder.IsValid())
        throw Exception(QStringLiteral("文件和文件夹只能放在虚拟磁盘或文件夹中."));
    if (!FModel->Contains(folder))
        throw Exception(Format(SNotFound, QStringLiteral("%1/%2").arg(folder.Date).arg(folder.Time)));
    return folder;
}

TRepositoryId TRepository::NewFolder(const TRepositoryId& parent, const QString& name)
{
    if (!name.isEmpty())
        CheckFolderName(name);
    TRepositoryId id;
    ChangeFolderTree([&](TFolderTreeEdit& edit) {
        ValidFolder(parent);
        if (!name.isEmpty() && edit.Tree().ChildNamed(parent, name).IsValid())
            throw Exception(Format(SDuplicateName, name));
        const QString chosen = name.isEmpty() ? MakeUniqueName(parent, QString()) : name;
        id = edit.FreeId();
        edit.Add(parent, chosen, id);
    }, parent);
    return id;
}

void TRepository::RenameFolder(const TRepositoryId& folder, const QString& name)
{
    CheckFolderName(name);
    ChangeFolderTree([&](TFolderTreeEdit& edit) {
        ValidFolder(folder);
        if (edit.Tree().LevelOf(folder) < 2)
            throw Exception(QStringLiteral("虚拟磁盘 [%1] 不能改名.").arg(edit.Tree().NameOf(folder)));
        const TRepositoryId taken = edit.Tree().ChildNamed(edit.Tree().ParentOf(folder), name);
        if (taken.IsValid() && taken != folder)
            throw Exception(Format(SDuplicateName, name));
        edit.Rename(folder, name);
    }, folder);
}

void TRepository::SetFolderRights(const TRepositoryId& folder, const QString& rights)
{
    // The rights end their line of the stored tree and are read back in its code page.
    if (rights.contains(QLatin1Char('\r')) || rights.contains(QLatin1Char('\n')) || rights.contains(QChar(0))
        || GbkToUnicode(UnicodeToGbk(rights)) != rights)
        throw Exception(Format(SInvalidValueOf, QStringLiteral("权限"), rights));
    ChangeFolderTree([&](TFolderTreeEdit& edit) {
        ValidFolder(folder);
        edit.SetRights(folder, rights);
    }, folder);
}

QString TRepository::MakeUniqueName(const TRepositoryId& folder, const QString& name) const
{
    const QString base = name.isEmpty() ? SWordNew : name;
    QStringList taken;
    for (const TDocumentEntry& entry : FRows.List(folder))
        taken.append(LatinUpper(entry.Name));
    for (const TRepositoryId& child : FModel->ChildrenOf(folder))
        taken.append(LatinUpper(FModel->NameOf(child)));
    for (int n = 0;; ++n) {
        const QString candidate = NumberedName(base, n);
        if (!taken.contains(LatinUpper(candidate)))
            return candidate;
    }
}

QList<TDocumentEntry> TRepository::ListDocuments(const TRepositoryId& folder) const
{
    return FRows.List(folder);
}

QByteArray TRepository::LoadDocument(const TRepositoryId& folder, const QString& name, const QString& path) const
{
    // Content and identity come from one row read by one statement, so they belong
    // together.
    std::optional<TRepositoryRows::TNamedContent> found = FRows.NamedContent(folder, name);
    if (!found)
        throw Exception(Format(SNotFound, path));
    Know(folder, name, found->Id);
    return std::move(found->Content);
}

void TRepository::Know(const TRepositoryId& folder, const QString& name, const TRepositoryId& version) const
{
    FKnown.insert({folder, name.toUpper()}, version);
}

TRepositoryId TRepository::KnownVersion(const TRepositoryId& folder, const QString& name) const
{
    return FKnown.value({folder, name.toUpper()});
}

TRepositoryId TRepository::CurrentVersion(const TRepositoryId& folder, const QString& name) const
{
    const QList<TDocumentEntry> named = FRows.Named(folder, name);
    return named.isEmpty() ? TRepositoryId() : named.first().Id;
}

std::unique_ptr<QIODevice> TRepository::OpenDocument(const TRepositoryId& folder, const QString& name, const QString& path) const
{
    std::unique_ptr<QIODevice> content = FRows.NamedContentStream(folder, name);
    if (!content)
        throw Exception(Format(SNotFound, path));
    return content;
}

bool TRepository::YieldsToTwin(const TRepositoryId& folder, const QString& name, const TRepositoryId& id) const
{
    // Two writers that added the same name at once can each have missed the other's
    // row when they looked: whoever finds another row of the name now takes its own
    // back and tries again.
    for (const TDocumentEntry& twin : FRows.Named(folder, name)) {
        if (twin.Id != id) {
            StepAside();
            return true;
        }
    }
    return false;
}

void TRepository::ConfirmFolder(const TRepositoryId& folder, const TDocumentEntry& written)
{
    // A folder deleted by another user while the row was written takes the row with
    // it: the row would be listed nowhere.
    try {
        Reload(folder);
    } catch (const Exception&) {
        if (!FModel->Contains(folder))
            FRows.Delete(folder, written);
        throw;
    }
}

TDocumentEntry TRepository::StoreDocument(const TRepositoryId& folder, const QString& name, const QByteArray& content,
                                          bool newName)
{
    TDocumentContent held(content);
    return *Put(folder, name, held, newName, nullptr);
}

TDocumentEntry TRepository::StoreDocument(const TRepositoryId& folder, const QString& name, TDocumentContent& content,
                                          bool newName)
{
    return *Put(folder, name, content, newName, nullptr);
}

std::optional<TDocumentEntry> TRepository::StoreDocumentAt(const TRepositoryId& folder, const QString& name,
                                                           const QByteArray& content, const TRepositoryId& expected)
{
    TDocumentContent held(content);
    return Put(folder, name, held, false, &expected);
}

// With `expected`, another writer that came first ends the store without writing;
// without it, the store looks again and writes over what that writer left.
std::optional<TDocumentEntry> TRepository::Put(const TRepositoryId& folder, const QString& name, TDocumentContent& content,
                                               bool newName, const TRepositoryId* expected)
{
    if (!newName || !name.isEmpty())
        CheckItemName(name);
    CheckDocumentSize(content.Size(), name);
    Load();
    Reload(folder);
    ValidFolder(folder);
    for (int attempt = 0; attempt < MaxAttempts; ++attempt) {
        const bool lastAttempt = attempt + 1 == MaxAttempts;
        const QString target = newName ? MakeUniqueName(folder, name) : name;
        const QList<TDocumentEntry> existing = newName ? QList<TDocumentEntry>() : FRows.Named(folder, target);
        // Several rows of the name are those of writers that added it at once and are
        // about to take theirs back (YieldsToTwin). Written over now, a row would stay
        // under the identity this store gives it, where its writer no longer finds it
        // to take it back: the name would be listed twice for good. So the store waits
        // until one is left; rows of the name that stay (kept so by another program)
        // are written over as before, the first of them. The write itself checks the
        // same once more: a twin can come after this look, even under the identity
        // the row looked up had until another writer replaced it.
        if (existing.size() > 1 && !lastAttempt) {
            StepAside();
            continue;
        }
        if (expected && (existing.isEmpty() ? expected->IsValid() : existing.first().Id != *expected))
            return std::nullopt;
        TDocumentEntry entry{TRepositoryId(), target, content.Size()};
        TRepositoryId replaced;
        if (!existing.isEmpty()) {
            // Another writer that replaced, renamed or deleted the row first, or a
            // twin beside it, leaves it unchanged here: the store looks again, and one
            // that expected the row ends once it is gone.
            const std::optional<TRepositoryId> id = FRows.Replace(folder, existing.first(), content, lastAttempt);
            if (!id && expected && lastAttempt)
                return std::nullopt;
            if (!id)
                continue;
            entry.Id = *id;
            entry.Name = existing.first().Name;
            replaced = existing.first().Id;
        } else {
            TDocumentRow row;
            row.Name = target;
            row.Folder = folder;
            entry.Id = FRows.Insert(row, content);
            if (YieldsToTwin(folder, target, entry.Id)) {
                FRows.Delete(folder, entry);
                if (expected)
                    return std::nullopt;
                continue;
            }
        }
        ConfirmFolder(folder, entry);
        Know(folder, entry.Name, entry.Id);
        Q_EMIT DocumentStored(folder, entry, replaced);
        return entry;
    }
    RaiseRepositoryBusy();
}

TDocumentEntry TRepository::AddDocumentCopy(const TDocumentRow& source, const TRepositoryId& folder, bool freeName)
{
    CheckItemName(source.Name);
    CheckDocumentSize(source.Content.size(), source.Name);
    TDocumentRow row = source;
    row.Folder = folder;
    for (int attempt = 0; attempt < MaxAttempts; ++attempt) {
        if (freeName)
            row.Name = MakeUniqueName(folder, source.Name);
        row.Id = FRows.Insert(row);
        const TDocumentEntry entry{row.Id, row.Name, row.Content.size()};
        if (freeName && YieldsToTwin(folder, row.Name, row.Id)) {
            FRows.Delete(folder, entry);
            continue;
        }
        if (FModel->Contains(folder))
            Q_EMIT DocumentStored(folder, entry, TRepositoryId());
        return entry;
    }
    RaiseRepositoryBusy();
}

void TRepository::RenameDocument(const TRepositoryId& folder, const QString& oldName, const QString& newName)
{
    CheckItemName(newName);
    Reload(folder);
    const QList<TDocumentEntry> current = FRows.Named(folder, oldName);
    if (current.isEmpty())
        throw Exception(Format(SDeletedByOtherUser, oldName));
    const TDocumentEntry old = current.first();
    const TRepositoryId id = old.Id;
    const bool caseOnly = SameItemName(oldName, newName);
    if (!caseOnly && (!FRows.Named(folder, newName).isEmpty() || FModel->ChildNamed(folder, newName).IsValid()))
        throw Exception(Format(SDuplicateName, newName));
    if (FRows.Rename(folder, old, newName) != 1)
        throw Exception(Format(SDeletedByOtherUser, oldName));
    if (!caseOnly && YieldsToTwin(folder, newName, id)) {
        // Someone else took the name at the same moment and keeps it.
        FRows.Rename(folder, {id, newName, old.Size}, old.Name);
        throw Exception(Format(SDuplicateName, newName));
    }
    Q_EMIT DocumentRenamed(folder, id, current.first().Name, newName);
}

QVariant TRepository::DocumentNumber(const TRepositoryId& folder, const QString& name) const
{
    const QList<TDocumentEntry> found = FRows.Named(folder, name);
    const std::optional<QVariant> number = found.isEmpty() ? std::nullopt : FRows.Number(folder, found.first());
    if (!number)
        throw Exception(Format(SDeletedByOtherUser, name));
    return *number;
}

void TRepository::SetDocumentNumber(const TRepositoryId& folder, const QString& name, const QVariant& number)
{
    const QList<TDocumentEntry> found = FRows.Named(folder, name);
    if (found.isEmpty() || FRows.SetNumber(folder, found.first(), number) != 1)
        throw Exception(Format(SDeletedByOtherUser, name));
}

void TRepository::DeleteDocument(const TRepositoryId& folder, const QString& name)
{
    const QList<TDocumentEntry> found = FRows.Named(folder, name);
    if (found.isEmpty())
        return;
    QList<TDocumentEntry> removed;
    for (const TDocumentEntry& entry : found)
        if (entry.Name == found.first().Name && FRows.Delete(folder, entry) > 0)
            removed.append(entry);
    if (!removed.isEmpty())
        Q_EMIT DocumentsRemoved(folder, removed);
}

void TRepository::DeleteFolderRows(const TRepositoryId& folder)
{
    FRows.DeleteFolder(folder);
}
