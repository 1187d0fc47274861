#pragma once
#include "desktop/common/ui/StyledListView.h"
#include "desktop/repository/explorer/OrganEditor.h"

class QLabel;
class QPushButton;
class QToolBar;

// The open/save dialog over the repositories: the explorer made modal, with a name
// box keeping the history of chosen paths and OK and Cancel. It chooses a document to
// open (the name must name one of the current folder), a document to save (a new
// name, or an existing one after a confirmation), a folder (the file list hidden),
// or a database (only the databases left). Being an explorer, it is a peer of the
// open explorers: what is stored or renamed through it shows up there at once.
//
// A dialog that is never shown serves a load or store whose path is known. When the
// folder of that path does not exist, the dialog stays where it was created, so it
// remembers the path it was asked for: the chosen path is that path, and
// CheckChosenFolder refuses it, rather than naming a document of another folder.
class TFmSourceDialog : public TFmOrganEditor {
    Q_OBJECT
public:
    explicit TFmSourceDialog(QWidget* parent = nullptr);
    ~TFmSourceDialog() override;

    QWidget* BottomPanel = nullptr;
    QToolBar* ToolBar1 = nullptr;
    QToolButton* ViewStyleBtn = nullptr;
    QMenu* PopupMenu2 = nullptr;
    QAction *B1 = nullptr, *M1 = nullptr, *L1 = nullptr, *D2 = nullptr;
    QMenu* N6 = nullptr;
    QAction *U1 = nullptr, *F2 = nullptr, *K1 = nullptr, *N7 = nullptr, *D3 = nullptr;
    QLabel* NameLabel = nullptr;
    QComboBox* NameCombo = nullptr;
    QPushButton* OkBtn = nullptr;
    QPushButton* CancelBtn = nullptr;

    bool SaveMode = false;
    bool FolderMode = false;
    QString DefaultExt;  // with its dot (".QRY"): added to a name without extension

    void SetSaveMode(bool save);
    void SetFolderMode(bool showName, bool databasesOnly);
    // Presets the folder, the selected row and the name box from a repository path.
    void SelectPath(const QString& path);
    // The current folder, "\" and the name of the name box (its part after a last
    // "\"), with DefaultExt when it has no extension.
    QString GetChosenPath() const;
    // "[folder] 没有找到." when the dialog was never shown and the folder of its
    // preset path does not exist.
    void CheckChosenFolder() const;
    TStyledListView::TViewStyle GetViewStyle() const;
    void SetViewStyle(TStyledListView::TViewStyle style);
    // The name box's list: the chosen paths, newest first. Setting it keeps the text.
    QStringList NameHistory() const;
    void SetNameHistory(const QStringList& items);
    // Shows the dialog modally; true on OK.
    bool Execute();

    // Validates the name box (a path in it moves the dialog first) and closes the
    // dialog with OK when the choice stands; otherwise it says why and stays open.
    void OkBtnClick();
    void OpenMethod() override;
    void TreeViewChange(QTreeWidgetItem* node) override;
    bool ListKeyDown(int key) override;
    void ViewStyleBtnClick();

protected:
    QString ModalKind() const override;
    QVariantMap ModalValues() const override;
    void TakeModalValues(const QVariantMap& values) override;
    bool CanAccept() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void SetupDialog();
    void BuildToolBar();
    void BuildViewMenu();
    bool AcceptChoice();
    bool ResolveName();
    void AddToHistory(const QString& path);
    void ListSelectionChanged();
    void UpdateCaption();

    QString FBaseCaption;
    QString FPresetPath;     // the path a hidden dialog was asked for
    QString FMissingFolder;  // its folder, when that does not exist
    bool FShown = false;
};
