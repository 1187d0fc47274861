// The explorer's list rows and how every explorer follows the repository: folders
// through the database's folder model, documents through the repository's reports
// of stores, renames and deletions. A report finds its row by kind and identity, by
// name only when no row has the identity.
#include "desktop/repository/explorer/OrganColumns.h"
#include "desktop/repository/explorer/OrganEditor.h"
#include "desktop/repository/explorer/CaptionEditDelegate.h"
#include "desktop/repository/explorer/OrganListModel.h"
#include "desktop/repository/explorer/OrganListView.h"
#include "core/repository/store/Repository.h"
#include "desktop/repository/views/CustomView.h"
#include "desktop/shell/Guarded.h"

#include <QComboBox>
#include <QMenu>

namespace {

// The extension runs from the last dot and keeps it: "a.tar.gz" gives ".gz", while a name without
// a dot gives an empty string.
QString ExtensionOf(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot);
}

} // namespace

// Builds the list in a fixed order: the model first, with callbacks for pictures and icons, then
// the view on it, which takes the place of the base's list. The delegate, menu and event filter
// are attached to the finished view.
void TFmOrganEditor::SetupList()
{
    // The model asks this window for a row's picture number and then for the icon of that number.
    // A dimmed row gets a 16 pixel pixmap in the disabled look.
    auto* model = new TOrganListModel([this](const TOrganRow& row) { return PictureOf(row); },
                                      [this](int picture, bool dimmed) {
                                          const QIcon icon = FmCustomView1->ImageIcon(picture);
                                          return dimmed ? QIcon(icon.pixmap(16, QIcon::Disabled)) : icon;
                                      },
                                      this);
    OrganList = new TOrganListView(model, FmCustomView1);
    FmCustomView1->ShowModelList(OrganList);
    // The base's item list went with it.
    ListView = nullptr;
    setTabOrder(TreeView, OrganList);
    // Names are edited in place; the window renames the item, and the row follows.
    OrganList->setItemDelegateForColumn(ColName, new TCaptionEditDelegate([this](const QPersistentModelIndex& at, const QString& text) {
        RunGuarded([&] {
            // The index is persistent, so it follows its row if rows move during the edit, and
            // turns invalid if the row is removed. In that case the typed name is dropped.
            if (at.isValid())
                FmCustomView1ListViewEdited(at.row(), text);
        });
    }, OrganList));
    connect(OrganList, &QAbstractItemView::doubleClicked, this, Guarded([this] { ListDblClick(); }));
    OrganList->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(OrganList, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(OrganList->viewport()->mapToGlobal(at)); });
    OrganList->installEventFilter(this);
}

// Disks and folders have fixed pictures. A document's picture is looked up once for each extension
// and kept in FPictures, so a long list does not ask for the same icon again and again.
int TFmOrganEditor::PictureOf(const TOrganRow& row) const
{
    switch (row.Kind) {
    case TOrganRow::Disk:
        return FmCustomView1->DiskIcon;
    case TOrganRow::Folder:
        return FmCustomView1->FolderIcon;
    case TOrganRow::Document:
        break;
    }
    const QString extension = ExtensionOf(row.Name);
    auto picture = FPictures.constFind(extension);
    // The first document with an extension decides the picture for all later ones. Keys are
    // compared exactly, so ".TXT" and ".txt" get an entry each.
    if (picture == FPictures.constEnd())
        picture = FPictures.insert(extension, TFmCustomView::IconIndexOf(row.Name));
    return *picture;
}

// Holds or releases sorting in this explorer and its peers together, because one change in the
// repository is reported to each explorer that follows it. Callers pair a hold with a release
// through a scope guard.
void TFmOrganEditor::HoldListSorting(bool hold)
{
    QList<TFmTreeListViewer*> windows = Peers();
    windows.prepend(this);
    for (TFmTreeListViewer* window : std::as_const(windows))
        if (auto* explorer = qobject_cast<TFmOrganEditor*>(window))
            explorer->ListModel()->HoldSorting(hold);
}

// Connects this window to a repository's folder model and document reports. The handlers get the
// repository as an argument, because one explorer may follow several while its list shows one.
void TFmOrganEditor::Follow(TRepository& repository)
{
    // A second set of connections would run each handler twice for one report, so a repository
    // already followed is left alone.
    if (FFollowed.contains(&repository))
        return;
    FFollowed.append(&repository);
    TRepository* r = &repository;
    const TRepositoryTreeModel* model = repository.Model();
    connect(model, &QAbstractItemModel::rowsInserted, this,
            Guarded([this, r](const QModelIndex& parent, int first, int last) { FoldersInserted(r, parent, first, last); }));
    // This must be the signal sent before the removal: the handler reads the ids of the rows going
    // away, and afterwards the model could no longer give them.
    connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            Guarded([this, r](const QModelIndex& parent, int first, int last) { FoldersRemoving(r, parent, first, last); }));
    connect(model, &QAbstractItemModel::dataChanged, this,
            Guarded([this, r](const QModelIndex& topLeft, const QModelIndex& bottomRight) { FoldersChanged(r, topLeft, bottomRight); }));
    connect(r, &TRepository::DocumentStored, this,
            Guarded([this, r](const TRepositoryId& folder, const TDocumentEntry& entry, const TRepositoryId& replaced) {
                DocumentStored(r, folder, entry, replaced);
            }));
    connect(r, &TRepository::DocumentRenamed, this,
            Guarded([this, r](const TRepositoryId& folder, const TRepositoryId& id, const QString& oldName, const QString& newName) {
                DocumentRenamed(r, folder, id, oldName, newName);
            }));
    connect(r, &TRepository::DocumentsRemoved, this,
            Guarded([this, r](const TRepositoryId& folder, const QList<TDocumentEntry>& removed) { DocumentsRemoved(r, folder, removed); }));
}

// The common test of the handlers below: a report counts only if it concerns the folder on show.
// An invalid id is refused even when FListedFolder is invalid too, so two empty ids do not pass as
// a match.
bool TFmOrganEditor::IsListed(const TRepository* repository, const TRepositoryId& folder) const
{
    return FListedRepository == repository && folder.IsValid() && FListedFolder == folder;
}

int TFmOrganEditor::FindListRow(bool folder, const TRepositoryId& id, const QString& name) const
{
    return ListModel()->Find(folder, id, name);
}

// Reads the name from FListedRepository, so it may be called only while a folder is listed; the
// handlers here test IsListed first.
TOrganRow TFmOrganEditor::FolderRow(const TRepositoryId& id) const
{
    return {TOrganRow::Folder, id, FListedRepository->Model()->NameOf(id), 0};
}

void TFmOrganEditor::FoldersInserted(TRepository* repository, const QModelIndex& parent, int first, int last)
{
    const TRepositoryTreeModel* model = repository->Model();
    if (!IsListed(repository, model->IdOf(parent)))
        return;
    // Both ends of the range count: first 2 and last 4 mean three folders.
    for (int row = first; row <= last; ++row) {
        const TRepositoryId id = model->IdOf(model->index(row, 0, parent));
        // A folder that already has a row is not added again, so a repeated report does no harm.
        if (ListModel()->Find(true, id) < 0)
            ListModel()->Add(FolderRow(id));
    }
}

void TFmOrganEditor::FoldersRemoving(TRepository* repository, const QModelIndex& parent, int first, int last)
{
    const TRepositoryTreeModel* model = repository->Model();
    if (!IsListed(repository, model->IdOf(parent)))
        return;
    // Each folder's list row is looked up just before it is removed, since the list's order
    // differs from the model's and each removal shifts the rows after it.
    for (int row = first; row <= last; ++row)
        if (const int listed = ListModel()->Find(true, model->IdOf(model->index(row, 0, parent))); listed >= 0)
            ListModel()->Remove(listed);
}

void TFmOrganEditor::FoldersChanged(TRepository* repository, const QModelIndex& topLeft, const QModelIndex& bottomRight)
{
    const TRepositoryTreeModel* model = repository->Model();
    // The address is refreshed before the test for the listed folder, because the renamed folder
    // may be on the current path, above what the list shows.
    if (MirrorOf(TreeView->currentItem()) && CurrentRepository() == repository)
        AddressCombo->setEditText(GetFolderPath());
    if (!IsListed(repository, model->IdOf(topLeft.parent())))
        return;
    for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
        const TRepositoryId id = model->IdOf(model->index(row, 0, topLeft.parent()));
        const int listed = ListModel()->Find(true, id);
        // The model may report changes other than a name. Only a row whose name differs is
        // replaced, so the others stay untouched.
        if (listed >= 0 && ListModel()->Row(listed).Name != model->NameOf(id))
            ListModel()->Change(listed, FolderRow(id));
    }
}

// Covers both a new document and one stored over another. In the second case the old row is
// overwritten in place, so the list does not show the name twice.
void TFmOrganEditor::DocumentStored(TRepository* repository, const TRepositoryId& folder, const TDocumentEntry& entry,
                                    const TRepositoryId& replaced)
{
    if (!IsListed(repository, folder))
        return;
    const TOrganRow stored{TOrganRow::Document, entry.Id, entry.Name, entry.Size};
    // With a valid replaced id the row still carries that older id, so the search uses it;
    // otherwise the document's own id is looked for.
    if (const int row = ListModel()->Find(false, replaced.IsValid() ? replaced : entry.Id, entry.Name); row >= 0)
        ListModel()->Change(row, stored);
    else
        ListModel()->Add(stored);
}

void TFmOrganEditor::DocumentRenamed(TRepository* repository, const TRepositoryId& folder, const TRepositoryId& id,
                                     const QString& oldName, const QString& newName)
{
    if (!IsListed(repository, folder))
        return;
    if (const int row = ListModel()->Find(false, id, oldName); row >= 0) {
        TOrganRow renamed = ListModel()->Row(row);
        // The row may have been found by its name and still carry another id, so the id is set
        // along with the name. Kind and size stay as they were in the copy.
        renamed.Id = id;
        renamed.Name = newName;
        ListModel()->Change(row, renamed);
    }
}

void TFmOrganEditor::DocumentsRemoved(TRepository* repository, const TRepositoryId& folder, const QList<TDocumentEntry>& removed)
{
    if (!IsListed(repository, folder))
        return;
    // The row is searched for each entry anew, as removing one shifts the numbers of those below
    // it. Entries with no row are skipped.
    for (const TDocumentEntry& entry : removed)
        if (const int row = ListModel()->Find(false, entry.Id, entry.Name); row >= 0)
            ListModel()->Remove(row);
}
