// The explorer's list rows and how every explorer follows the repository: folders
// through the database's folder model, documents through the repository's reports
// of stores, renames and deletions. A report finds its row by kind and identity, by
// name only when no row has the identity.
#include "desktop/repository/explorer/OrganColumns.h"
#include "desktop/repository/explorer/OrganEditor.h"
#include "core/repository/store/Repository.h"
#include "desktop/repository/views/CustomView.h"
#include "core/common/constants/SharedConstants.h"
#include "desktop/common/ui/ListView.h"
#include "desktop/shell/Guarded.h"

#include <QComboBox>

namespace {


void SetIdentity(QTreeWidgetItem* row, const TRepositoryId& id)
{
    row->setData(ColName, TFmCustomView::DataRole, id.Date);
    row->setData(ColName, TFmCustomView::StateIndexRole, id.Time);
}

QString ExtensionOf(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot);
}

} // namespace

void TFmOrganEditor::Follow(TRepository& repository)
{
    if (FFollowed.contains(&repository))
        return;
    FFollowed.append(&repository);
    TRepository* r = &repository;
    const TRepositoryTreeModel* model = repository.Model();
    connect(model, &QAbstractItemModel::rowsInserted, this,
            Guarded([this, r](const QModelIndex& parent, int first, int last) { FoldersInserted(r, parent, first, last); }));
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

bool TFmOrganEditor::IsListed(const TRepository* repository, const TRepositoryId& folder) const
{
    return FListedRepository == repository && folder.IsValid() && FListedFolder == folder;
}

QTreeWidgetItem* TFmOrganEditor::FindListRow(bool folder, const TRepositoryId& id, const QString& name) const
{
    return FRows.Find(folder, id, name);
}

QTreeWidgetItem* TFmOrganEditor::PlaceRow(QTreeWidgetItem* row, QList<QTreeWidgetItem*>* batch)
{
    row->setFlags(row->flags() | Qt::ItemIsEditable);
    if (batch) {
        batch->append(row);
    } else {
        ListView->addTopLevelItem(row);
        FmCustomView1->RequestSort();
    }
    return row;
}

QTreeWidgetItem* TFmOrganEditor::AddFolderRow(const TRepositoryId& id, QList<QTreeWidgetItem*>* batch)
{
    auto* row = new QTreeWidgetItem(QStringList{FListedRepository->Model()->NameOf(id), QString(), SWordFolder, id.StampText()});
    FmCustomView1->SetItemImage(row, FmCustomView1->FolderIcon);
    SetIdentity(row, id);
    FRows.Remember(row, true, id);
    return PlaceRow(row, batch);
}

QTreeWidgetItem* TFmOrganEditor::AddDocumentRow(const TDocumentEntry& entry, QList<QTreeWidgetItem*>* batch)
{
    auto* row = new QTreeWidgetItem;
    FillDocumentRow(row, entry);
    return PlaceRow(row, batch);
}

void TFmOrganEditor::FillDocumentRow(QTreeWidgetItem* row, const TDocumentEntry& entry)
{
    row->setText(ColSize, TFmCustomView::SizeText(entry.Size));
    row->setText(ColTime, entry.Id.StampText());
    NameDocumentRow(row, entry.Id, entry.Name);
}

void TFmOrganEditor::NameDocumentRow(QTreeWidgetItem* row, const TRepositoryId& id, const QString& name)
{
    FRows.Forget(row);
    // A long list asks the desktop for each kind of file once.
    const QString extension = ExtensionOf(name);
    auto kind = FKinds.constFind(extension);
    if (kind == FKinds.constEnd())
        kind = FKinds.insert(extension, {TFmCustomView::TypeNameOf(name), TFmCustomView::IconIndexOf(name)});
    row->setText(ColName, name);
    row->setText(ColType, kind->first);
    if (TFmCustomView::ItemImage(row) != kind->second)
        FmCustomView1->SetItemImage(row, kind->second);
    SetIdentity(row, id);
    FRows.Remember(row, false, id);
}

void TFmOrganEditor::RemoveRow(QTreeWidgetItem* row)
{
    FRows.Forget(row);
    delete row;
}

void TFmOrganEditor::FoldersInserted(TRepository* repository, const QModelIndex& parent, int first, int last)
{
    const TRepositoryTreeModel* model = repository->Model();
    if (!IsListed(repository, model->IdOf(parent)))
        return;
    for (int row = first; row <= last; ++row) {
        const TRepositoryId id = model->IdOf(model->index(row, 0, parent));
        if (!FRows.Find(true, id))
            AddFolderRow(id);
    }
}

void TFmOrganEditor::FoldersRemoving(TRepository* repository, const QModelIndex& parent, int first, int last)
{
    const TRepositoryTreeModel* model = repository->Model();
    if (!IsListed(repository, model->IdOf(parent)))
        return;
    for (int row = first; row <= last; ++row)
        if (QTreeWidgetItem* listed = FRows.Find(true, model->IdOf(model->index(row, 0, parent))))
            RemoveRow(listed);
}

void TFmOrganEditor::FoldersChanged(TRepository* repository, const QModelIndex& topLeft, const QModelIndex& bottomRight)
{
    const TRepositoryTreeModel* model = repository->Model();
    if (MirrorOf(TreeView->currentItem()) && CurrentRepository() == repository)
        AddressCombo->setEditText(GetFolderPath());
    if (!IsListed(repository, model->IdOf(topLeft.parent())))
        return;
    for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
        const TRepositoryId id = model->IdOf(model->index(row, 0, topLeft.parent()));
        QTreeWidgetItem* listed = FRows.Find(true, id);
        if (!listed || listed->text(ColName) == model->NameOf(id))
            continue;
        FRows.Forget(listed);
        listed->setText(ColName, model->NameOf(id));
        FRows.Remember(listed, true, id);
    }
}

void TFmOrganEditor::DocumentStored(TRepository* repository, const TRepositoryId& folder, const TDocumentEntry& entry,
                                    const TRepositoryId& replaced)
{
    if (!IsListed(repository, folder))
        return;
    if (QTreeWidgetItem* row = FRows.Find(false, replaced.IsValid() ? replaced : entry.Id, entry.Name))
        FillDocumentRow(row, entry);
    else
        AddDocumentRow(entry);
}

void TFmOrganEditor::DocumentRenamed(TRepository* repository, const TRepositoryId& folder, const TRepositoryId& id,
                                     const QString& oldName, const QString& newName)
{
    if (!IsListed(repository, folder))
        return;
    if (QTreeWidgetItem* row = FRows.Find(false, id, oldName))
        NameDocumentRow(row, id, newName);
}

void TFmOrganEditor::DocumentsRemoved(TRepository* repository, const TRepositoryId& folder, const QList<TDocumentEntry>& removed)
{
    if (!IsListed(repository, folder))
        return;
    for (const TDocumentEntry& entry : removed)
        if (QTreeWidgetItem* row = FRows.Find(false, entry.Id, entry.Name))
            RemoveRow(row);
}
