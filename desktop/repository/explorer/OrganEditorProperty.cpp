// The properties of the selected disk, folder or document: the document's number and
// the rights of a disk or folder are what the user may change.
#include "desktop/repository/explorer/OrganColumns.h"
#include "desktop/repository/explorer/OrderProperty.h"
#include "desktop/repository/explorer/OrganEditor.h"
#include "desktop/repository/explorer/OrganListModel.h"
#include "core/repository/store/Repository.h"
#include "desktop/repository/views/CustomView.h"
#include "core/common/constants/SharedConstants.h"
#include "desktop/common/ui/ListHelpers.h"
#include "core/common/db/TaskScope.h"
#include "platform/base/Exception.h"
#include "platform/base/Format.h"

#include <QLabel>
#include <QLineEdit>
#include <memory>

namespace {


} // namespace

// Everything the dialog shows is gathered before it opens. After an accept, only the ids and name
// captured at that time are used, so the write still goes to the item that was shown, whatever the
// list or tree has done meanwhile.
void TFmOrganEditor::PropertyMethod()
{
    TRepository* repository = CurrentRepository();
    const int item = IsListFocused() ? SelectedItem() : -1;
    // Without focus in the list, item is -1 and the tree's current node is meant; that node must
    // then be at level 1 or deeper.
    if (!repository || (item < 0 && CurrentLevel() < 1))
        return;
    const QString path = item >= 0 ? ItemPath(item) : GetFolderPath();
    // For "Base\Disk\A" the name is "A", and the address set below is "Base\Disk".
    const QString name = path.section(QLatin1Char('\\'), -1);
    const bool document = item >= 0 && !IsFolderItem(item);
    const TRepositoryId listed = FListedFolder;

    auto dialog = std::make_unique<TFmOrderProperty>(this);
    SetCaptionSuffix(dialog.get(), name);
    dialog->NameEdit->setText(name);
    dialog->AddressEdit->setText(path.section(QLatin1Char('\\'), 0, -2));
    TRepositoryId folder;
    int image = 0;
    if (document) {
        const TOrganListModel& rows = *ListModel();
        dialog->TypeEdit->setText(rows.Text(item, ColType));
        dialog->SizeEdit->setText(rows.Text(item, ColSize));
        dialog->TimeEdit->setText(rows.Text(item, ColTime));
        image = PictureOf(rows.Row(item));
        dialog->ShowDocument(repository->DocumentNumber(listed, name));
    } else {
        const TRepositoryTreeModel& tree = *repository->Model();
        // The first part of the path is the database, which the folder model does not hold, so
        // mid(1) drops it: "Base\Disk\A" is looked up as Disk, then A.
        folder = tree.FindPath(path.split(QLatin1Char('\\')).mid(1));
        if (!folder.IsValid())
            throw Exception(Format(SDeletedByOtherUser, name));
        const bool disk = tree.LevelOf(folder) == 1;
        dialog->TypeEdit->setText(disk ? SWordVirtualDisk : SWordFolder);
        dialog->TimeEdit->setText(folder.StampText());
        image = disk ? FmCustomView1->DiskIcon : FmCustomView1->FolderIcon;
        CountFolderContents(*dialog, *repository, folder);
        dialog->LoadRights(repository->DatabaseName(), tree.RightsOf(folder));
    }
    dialog->Image1->setPixmap(FmCustomView1->ImageIcon(image).pixmap(32, 32));
    if (dialog->ShowModal() != QDialog::Accepted)
        return;
    // The number is written on every accept. The rights are written only if they differ from those
    // the model holds now, read again after the dialog closed.
    if (document) {
        repository->SetDocumentNumber(listed, name, dialog->FileNumber());
    } else if (const QString rights = dialog->RightsText(); rights != repository->Model()->RightsOf(folder)) {
        // Stored where the folder still stands; one deleted meanwhile says so.
        repository->SetFolderRights(folder, rights);
    }
}

// Adds up documents and bytes over the folder and everything below it. The sum is 64-bit, as a
// subtree may hold more bytes than an int can count.
void TFmOrganEditor::CountFolderContents(TFmOrderProperty& dialog, const TRepository& repository,
                                         const TRepositoryId& folder)
{
    const QList<TRepositoryId> folders = repository.Model()->SubtreeOf(folder);
    TTaskScope task(SProcessing, int(folders.size()));
    int documents = 0;
    qint64 size = 0;
    for (int i = 0; i < folders.size(); ++i) {
        task.Step(i + 1, SProcessing);
        documents += repository.Rows().Count(folders[i]);
        size += repository.Rows().TotalSize(folders[i]);
    }
    dialog.SizeEdit->setText(TFmCustomView::SizeText(size));
    // SubtreeOf includes the folder itself, so it is taken off the count: a subtree of 4 ids is
    // shown as 3 folders.
    dialog.IncludeEdit->setText(Format(SFolderFileCount, int(folders.size()) - 1, documents));
}
