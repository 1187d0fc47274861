#pragma once
#include "core/repository/store/RepositoryId.h"
#include "desktop/repository/views/TreeListViewer.h"
#include "desktop/schema/tree/DBTree.h"

#include <QHash>
#include <QPersistentModelIndex>

class QComboBox;
class QMenu;
class QModelIndex;
class QToolButton;
class TFmOrderProperty;
class TFolderTreeMirror;
class TOrganListModel;
class TOrganListView;
class TRepository;
struct TOrganRow;
struct TDocumentEntry;

// The repository explorer: the databases with their virtual disks and folders on
// the left, the folders and documents of the selected disk or folder on the right,
// the address box above. Every explorer of a database shows that database's one
// folder model (TRepository::Model) and follows the repository's reports of stored,
// renamed and deleted documents, so all explorers, and every window built on this
// class, stay alike at once: a row is found by its kind and identity, by its name
// only when no row has the identity. Changes other users stored reach the windows
// when a command reads the stored tree again, and on refresh.
//
// Commands run on the selection: the focused pane (tree or list, the last one of the
// two the user worked in), its selected node or rows. Long work reports through the
// task service and can be cancelled with Escape.
//
// The open/save dialog is this window made modal: it derives from the class through
// the protected constructor (which keeps it out of the MDI area and leaves
// RunCreateHandler to it) and replaces TreeViewChange, OpenMethod and ListKeyDown.
class TFmOrganEditor : public TFmTreeListViewer {
    Q_OBJECT
public:
    explicit TFmOrganEditor(QWidget* parent = nullptr);
    ~TFmOrganEditor() override;

    // The tree frame as the schema subsystem made it.
    TFmDBTree* const FmDBTree1 = dynamic_cast<TFmDBTree*>(DatabaseTree);
    // The address bar and the context menu's own items (the base's are N1 ... R1).
    QWidget* Panel1 = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QComboBox* AddressCombo = nullptr;
    QAction *EditMenu = nullptr, *C3 = nullptr, *TextEditorMenu = nullptr, *N4 = nullptr, *F1 = nullptr,
            *ViewConsoleMenu = nullptr, *R2 = nullptr, *N5 = nullptr, *ExpandMenu = nullptr, *CollapseMenu = nullptr;
    QMenu* NodeMenu = nullptr;
    // The list of the selected disk or folder: a view over its rows as read. The item
    // list of the base is not used (its ListView is none).
    TOrganListView* OrganList = nullptr;
    TOrganListModel* ListModel() const;

    QString GetKindName() const override;
    TFmDBTree* DBTree() const;

    // Where the window stands: the repository of the selected node's database (none
    // while its tree is not loaded), the selected disk or folder (invalid for a
    // database node), its path (database, disk, folders joined by "\").
    TRepository* CurrentRepository() const;
    TRepositoryId CurrentFolder() const;
    QString GetFolderPath() const;
    // Selects the disk or folder of a path (a trailing "\" allowed), loading its
    // database; "[%s] 没有找到." when the database opened but has no such folder.
    Q_INVOKABLE void GotoPath(const QString& path, bool raiseIfMissing);
    // Selects a document's folder, then its row.
    void GotoItem(const QString& path, bool raiseIfMissing);
    bool GetTreeVisible() const;
    void SetTreeVisible(bool visible);

    // The list's rows: disks, folders and documents. The selected row is the current
    // one when it is selected, else the first selected; -1 when none is.
    bool IsFolderItem(int row) const;
    int SelectedItem() const;
    // The selected rows in list order.
    QList<int> SelectedRows() const;
    int FindListRow(bool folder, const TRepositoryId& id, const QString& name = QString()) const;
    // The first row of a name (any case) in list order; -1 when none has it.
    int RowNamed(const QString& name) const;
    // Makes the row the current and only selected one, scrolled into sight.
    void SelectListRow(int row);
    TStyledListView* GetActiveListView() const override;
    bool IsTreeFocused() const;
    bool IsListFocused() const;

    // Lists the node; called whenever the selected node changes.
    virtual void TreeViewChange(QTreeWidgetItem* node);
    void ListFolder(QTreeWidgetItem* node);
    void OpenSelectedItem(bool asText, bool editMode);
    void OpenDocument(const QString& path, bool asText, bool editMode);

    // The repository paths of the selection: the selected folder with the tree
    // focused, else the selected rows in list order (marked cut or not).
    QStringList CollectSelection(bool cut);
    bool CanEditSelection() const;
    void CopyToClipboard(bool cut);
    bool CanPaste() const;
    void PasteFromClipboard();
    void DeleteSelection();

    Q_INVOKABLE void FormCreate();
    void FormDestroy();

    virtual void OpenMethod();
    bool GetOpenMethodEnabled();
    void NewMethod();
    bool GetNewMethodEnabled();
    void NewFolder();
    bool GetNewFolderEnabled();
    void FindMethod();
    bool GetFindMethodEnabled();
    void RefreshMethod();
    bool GetRefreshMethodEnabled();
    void PropertyMethod();
    bool GetPropertyMethodEnabled();
    void ShellOpen();
    bool GetShellOpenEnabled();
    void EditOrder();
    bool GetEditOrderEnabled();
    void EditText();
    bool GetEditTextEnabled();
    void CutMethod();
    bool GetCutMethodEnabled();
    void CopyMethod();
    bool GetCopyMethodEnabled();
    void PasteMethod();
    bool GetPasteMethodEnabled();
    void DeleteMethod();
    bool GetDeleteMethodEnabled();
    void Rename();
    bool GetRenameEnabled();
    void PumpInOrders();
    bool GetPumpInOrdersEnabled();
    void PumpInFolders();
    bool GetPumpInFoldersEnabled();
    void PumpOutOrders();
    bool GetPumpOutOrdersEnabled();
    void ViewConsole();
    bool GetViewConsoleChecked();

    // The address box's go button, Enter in it and a choice from its list.
    void GotoBtnClick();
    // Enter in the list or the tree; true when the key was taken.
    virtual bool ListKeyDown(int key);
    void ListDblClick();
    // A finished edit of a folder's name in the tree, or of a row's name in the list.
    void FmDBTree1TreeViewEdited(QTreeWidgetItem* node, const QString& text);
    void FmCustomView1ListViewEdited(int row, const QString& text);
    void NodeMenuClick();
    void ExpandMenuClick();
    void CollapseMenuClick();

protected:
    TFmOrganEditor(QWidget* parent, TDeferMdi defer);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetupEditor();
    void BuildPopupMenu();
    void InstallPlaceholders();
    bool LoadFolderTree(QTreeWidgetItem* databaseNode);
    TFolderTreeMirror* MirrorOf(const QTreeWidgetItem* node) const;
    void Follow(TRepository& repository);
    int CurrentLevel() const;
    bool IsDatabaseLoaded(const QTreeWidgetItem* node) const;
    QString ItemPath(int row) const;
    void ImportItems(const QStringList& localPaths);
    // Merges the stored folder tree before a change in `folder`, the window's folder
    // when the change began: "[name] 已经被另一用户删除或改名." when it went, also
    // when an earlier read took it away.
    void ReloadFolderTree(TRepository& repository, const TRepositoryId& folder, const QString& name);
    QString CurrentName() const;
    // The size of the documents below a disk or folder and the folders and documents
    // it holds.
    void CountFolderContents(TFmOrderProperty& dialog, const TRepository& repository, const TRepositoryId& folder);

    // The list's rows and how they follow the repository.
    void SetupList();
    TOrganRow FolderRow(const TRepositoryId& id) const;
    // The picture of a row; a long list asks the desktop for each kind of file once.
    int PictureOf(const TOrganRow& row) const;
    // Rows keep their places in every explorer while a change is made, and are sorted
    // once it is done.
    void HoldListSorting(bool hold);
    bool IsListed(const TRepository* repository, const TRepositoryId& folder) const;
    void FoldersInserted(TRepository* repository, const QModelIndex& parent, int first, int last);
    void FoldersRemoving(TRepository* repository, const QModelIndex& parent, int first, int last);
    void FoldersChanged(TRepository* repository, const QModelIndex& topLeft, const QModelIndex& bottomRight);
    void DocumentStored(TRepository* repository, const TRepositoryId& folder, const TDocumentEntry& entry,
                        const TRepositoryId& replaced);
    void DocumentRenamed(TRepository* repository, const TRepositoryId& folder, const TRepositoryId& id,
                         const QString& oldName, const QString& newName);
    void DocumentsRemoved(TRepository* repository, const TRepositoryId& folder, const QList<TDocumentEntry>& removed);
    void EditRowName(const TRepositoryId& id, bool folder);
    QTreeWidgetItem* NodeAt(const QPersistentModelIndex& index) const;

    QHash<const QTreeWidgetItem*, TFolderTreeMirror*> FMirrors;  // by database node
    QList<TRepository*> FFollowed;
    TRepository* FListedRepository = nullptr;
    TRepositoryId FListedFolder;
    mutable QHash<QString, int> FPictures;  // extension -> picture
};

// Puts the explorer into the program: the window class the main window's command
// opens by name.
void InstallOrganEditor();
