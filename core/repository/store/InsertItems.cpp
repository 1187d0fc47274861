#include "core/repository/store/InsertItems.h"
#include "core/repository/store/ItemNames.h"
#include "core/repository/store/LocalFiles.h"
#include "core/repository/store/RepositoryStore.h"
#include "core/repository/store/TaskSteps.h"
#include "core/common/UserUtil.h"
#include "core/common/constants/SharedConstants.h"
#include "platform/base/Exception.h"
#include "platform/base/Format.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <exception>
#include <sys/stat.h>

namespace {

// A folder to be made in the target, in pre-order; Parent indexes the list (-1 for
// the copied folder itself).
struct TFolderPlan {
    QString Name;
    int Parent = -1;
    TRepositoryId Source;   // a repository folder
    QString DiskPath;       // a local folder
    QStringList Files;      // its local files
    TRepositoryId NewId;
    QList<TDocumentEntry> Copied;  // the documents copied into it
};

struct TItemPlan {
    enum TKind { RepositoryDocument, RepositoryFolder, DiskFile, DiskFolder } Kind = RepositoryDocument;
    QString Path;
    QString Name;
    TRepository* Source = nullptr;
    TRepositoryId SourceFolder;
    QList<TFolderPlan> Folders;
    int Count = 1;
};

class TCopy {
public:
    TCopy(TRepositoryStore& store, TRepository& target, const TRepositoryId& folder)
        : FStore(store), FTarget(target), FFolder(folder)
    {
    }
    TItemPlan Plan(const QString& path, bool fromRepository);
    void Run(const QList<TItemPlan>& plans, TTaskSteps& task);
    void Confirm();

private:
    void PlanDiskFolder(TItemPlan& plan, const QString& folder, int parent, QSet<QPair<quint64, quint64>>& seen);
    void Step(const QString& what) { FTask->Step(Format(SCopyingItem, what)); }
    void CopyFolder(TItemPlan plan);
    void Graft(TItemPlan& plan, int count);

    TRepositoryStore& FStore;
    TRepository& FTarget;
    TRepositoryId FFolder;
    TTaskSteps* FTask = nullptr;
    QList<TDocumentEntry> FAdded;  // documents copied into the target folder itself
};

// A document that is not in its folder (a folder that is not there raised already).
void RaiseIfGone(const TRepositoryStore::TLocation& at)
{
    if (!at.Exists())
        throw Exception(Format(SNotFound, at.Name));
}

QString LastSegment(const QString& path, QChar separator)
{
    QString trimmed = path;
    while (trimmed.size() > 1 && trimmed.endsWith(separator))
        trimmed.chop(1);
    return trimmed.mid(trimmed.lastIndexOf(separator) + 1);
}

TItemPlan TCopy::Plan(const QString& path, bool fromRepository)
{
    TItemPlan plan;
    plan.Path = path;
    if (fromRepository) {
        const TRepositoryStore::TLocation at = FStore.LocateItem(path);
        plan.Source = at.Repository;
        RaiseIfGone(at);
        if (!at.Name.isEmpty()) {
            plan.Name = at.Name;
            plan.SourceFolder = at.Folder;
            CheckItemName(plan.Name);
            return plan;
        }
        plan.Kind = TItemPlan::RepositoryFolder;
        const TRepositoryTreeModel& tree = *at.Repository->Model();
        plan.Name = tree.NameOf(at.Folder);
        QHash<TRepositoryId, int> index;
        plan.Count = 0;
        for (const TRepositoryId& id : tree.SubtreeOf(at.Folder)) {
            index.insert(id, int(plan.Folders.size()));
            plan.Folders.append({tree.NameOf(id), index.value(tree.ParentOf(id), -1), id, {}, {}, {}, {}});
            // Another program may have stored a name ours refuse.
            const QList<TDocumentEntry> documents = at.Repository->Rows().List(id);
            for (const TDocumentEntry& document : documents)
                CheckItemName(document.Name);
            plan.Count += int(documents.size());
        }
        plan.Folders.first().Parent = -1;
        return plan;
    }
    // Local paths: a link given as the item itself is refused, links inside are skipped.
    const QFileInfo info(path);
    if (info.isSymLink() || !info.exists())
        throw Exception(QStringLiteral("[%1] 不是可以导入的文件或目录.").arg(path));
    plan.Name = LastSegment(path, QLatin1Char('/'));
    if (info.isDir()) {
        plan.Kind = TItemPlan::DiskFolder;
        plan.Count = 0;
        QSet<QPair<quint64, quint64>> seen;
        PlanDiskFolder(plan, QDir::cleanPath(path), -1, seen);
        return plan;
    }
    plan.Kind = TItemPlan::DiskFile;
    CheckItemName(plan.Name);
    CheckDocumentSize(info.size(), path);
    return plan;
}

void TCopy::PlanDiskFolder(TItemPlan& plan, const QString& folder, int parent, QSet<QPair<quint64, quint64>>& seen)
{
    // A folder reached twice (a bind mount inside itself) is taken once.
    struct stat st {};
    if (::lstat(QFile::encodeName(folder).constData(), &st) != 0)
        return;
    const QPair<quint64, quint64> identity{quint64(st.st_dev), quint64(st.st_ino)};
    if (seen.contains(identity))
        return;
    seen.insert(identity);
    TFolderPlan node;
    node.Name = LastSegment(folder, QLatin1Char('/'));
    node.Parent = parent;
    node.DiskPath = folder;
    CheckFolderName(node.Name);
    const QDir dir(folder);
    for (const QFileInfo& file : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDir::Name)) {
        CheckItemName(file.fileName());
        CheckDocumentSize(file.size(), file.filePath());
        node.Files.append(file.fileName());
    }
    plan.Count += int(node.Files.size());
    const int self = int(plan.Folders.size());
    plan.Folders.append(node);
    for (const QFileInfo& sub : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name))
        PlanDiskFolder(plan, sub.filePath(), self, seen);
}

void TCopy::Run(const QList<TItemPlan>& plans, TTaskSteps& task)
{
    FTask = &task;
    for (const TItemPlan& plan : plans) {
        switch (plan.Kind) {
        case TItemPlan::RepositoryDocument: {
            Step(plan.Path);
            const QList<TDocumentEntry> found = plan.Source->Rows().Named(plan.SourceFolder, plan.Name);
            const std::optional<TDocumentRow> row = found.isEmpty() ? std::nullopt : plan.Source->Rows().Row(plan.SourceFolder, found.first());
            if (!row)
                throw Exception(Format(SNotFound, plan.Name));
            FAdded.append(FTarget.AddDocumentCopy(*row, FFolder, true));
            break;
        }
        case TItemPlan::DiskFile: {
            Step(plan.Path);
            TDocumentRow row;
            row.Name = plan.Name;
            row.Content = ReadDiskFile(plan.Path);
            FAdded.append(FTarget.AddDocumentCopy(row, FFolder, true));
            break;
        }
        default:
            CopyFolder(plan);
        }
    }
}

void TCopy::Confirm()
{
    // Documents copied into a folder that another user deleted meanwhile would be
    // listed nowhere: they go again, and the copy reports the folder gone.
    try {
        FTarget.Reload(FFolder);
    } catch (const Exception&) {
        if (!FTarget.Model()->Contains(FFolder))
            for (const TDocumentEntry& added : std::as_const(FAdded))
                FTarget.Rows().Delete(FFolder, added);
        throw;
    }
}

void TCopy::CopyFolder(TItemPlan plan)
{
    QSet<TRepositoryId> used;
    for (TFolderPlan& node : plan.Folders) {
        do
            node.NewId = NextRepositoryId();
        while (FTarget.Model()->Contains(node.NewId) || used.contains(node.NewId));
        used.insert(node.NewId);
    }
    int started = 0;
    std::exception_ptr failure;
    try {
        for (TFolderPlan& node : plan.Folders) {
            ++started;
            if (plan.Kind == TItemPlan::RepositoryFolder) {
                SetStatusText(Format(SFetchingFolder, node.Name), false);
                const QString sourcePath = TRepositoryStore::PathOf(*plan.Source, node.Source);
                plan.Source->Rows().ForEachRow(node.Source, [&](const TDocumentRow& row) {
                    Step(sourcePath + QLatin1Char('\\') + row.Name);
                    node.Copied.append(FTarget.AddDocumentCopy(row, node.NewId, false));
                });
            } else {
                for (const QString& file : node.Files) {
                    const QString diskPath = node.DiskPath + QLatin1Char('/') + file;
                    Step(diskPath);
                    TDocumentRow row;
                    row.Name = file;
                    row.Content = ReadDiskFile(diskPath);
                    node.Copied.append(FTarget.AddDocumentCopy(row, node.NewId, false));
                }
            }
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // What was copied until a failure or a cancel stays, inside the folders begun.
    Graft(plan, started);
    if (failure)
        std::rethrow_exception(failure);
}

void TCopy::Graft(TItemPlan& plan, int count)
{
    try {
        FTarget.ChangeFolderTree([&](TFolderTreeEdit& edit) {
            for (int i = 0; i < count; ++i) {
                TFolderPlan& node = plan.Folders[i];
                // Another program may have given a folder of its own this identity
                // since the copy chose it: the copy's folder takes another one, and
                // its documents go with it.
                if (edit.Tree().Contains(node.NewId)) {
                    const TRepositoryId taken = node.NewId;
                    node.NewId = edit.FreeId();
                    FTarget.Rows().MoveRows(node.Copied, taken, node.NewId);
                }
                if (node.Parent < 0)
                    edit.Add(FFolder, FTarget.MakeUniqueName(FFolder, plan.Name), node.NewId);
                else
                    edit.Add(plan.Folders[node.Parent].NewId, node.Name, node.NewId);
            }
        }, FFolder);
    } catch (...) {
        // The target folder went meanwhile: the copied rows would be listed nowhere.
        // They go one by one as they were written, not the whole folder: another
        // program's folder may have the identity one of the copy's folders had.
        for (int i = 0; i < count; ++i)
            for (const TDocumentEntry& copied : std::as_const(plan.Folders[i].Copied))
                FTarget.Rows().Delete(plan.Folders[i].NewId, copied);
        throw;
    }
}

} // namespace

void CheckRepositoryItems(TRepositoryStore& store, const QStringList& paths)
{
    for (const QString& path : paths)
        RaiseIfGone(store.LocateItem(path));
}

void InsertItems(TRepositoryStore& store, const QStringList& paths, bool fromRepository, TRepository& target,
                 const TRepositoryId& targetFolder)
{
    if (!targetFolder.IsValid() || !target.Model()->Contains(targetFolder))
        throw Exception(QStringLiteral("文件和文件夹只能复制到虚拟磁盘或文件夹中."));
    TCopy copy(store, target, targetFolder);
    QList<TItemPlan> plans;
    int total = 0;
    for (const QString& path : paths) {
        plans.append(copy.Plan(path, fromRepository));
        total += plans.last().Count;
    }
    TTaskSteps task(total);
    // The copied folders join the stored tree only once their documents are in;
    // until then no program takes those documents for left-overs.
    const std::unique_ptr<TTableLock> hold = target.Rows().HoldNewFolders();
    copy.Run(plans, task);
    copy.Confirm();
}
