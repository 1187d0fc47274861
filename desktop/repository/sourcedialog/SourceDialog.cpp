/*
 * Turns the repository explorer into a modal dialog that picks a document to open or save, or just
 * a folder or database. Callers first set the extension, the mode and perhaps a path, then run
 * Execute and read GetChosenPath. The result is built from the tree's current folder and the name
 * box, which list selection and typing both fill. Each way of accepting ends in AcceptChoice,
 * which resolves the typed name and may navigate instead of closing. Until the dialog is shown, a
 * preset path whose folder was not reached is remembered apart.
 */
#include "desktop/repository/sourcedialog/SourceDialog.h"
#include "desktop/repository/explorer/OrganListModel.h"
#include "desktop/repository/explorer/OrganListView.h"
#include "desktop/repository/views/CustomView.h"
#include "core/common/UserUtil.h"
#include "core/common/constants/SharedConstants.h"
#include "desktop/common/ui/ListHelpers.h"
#include "desktop/common/ui/MsgBox.h"
#include "platform/base/Exception.h"
#include "platform/base/Format.h"
#include "desktop/shell/DatabaseTreeFrame.h"
#include "desktop/shell/Guarded.h"
#include "desktop/shell/Main.h"
#include "ui_SourceDialog.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

namespace {

const QString OpenCaption = QStringLiteral("打开");
const QString SaveCaption = QStringLiteral("保存");

// A dot anywhere counts as an extension, so "Sales.2" gets no default one added.
bool HasExtension(const QString& name)
{
    return name.contains(QLatin1Char('.'));
}

// Without a backslash lastIndexOf gives -1, so the cut starts at 0 and the whole text is the name.
QString NamePart(const QString& path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('\\')) + 1);
}

// Null when there is no main window; callers test the result before using it.
QAction* MainAction(const char* name)
{
    return FmMain ? FmMain->Action(QString::fromLatin1(name)) : nullptr;
}

// The cast to QKeyEvent holds only after the type test. Return and the keypad's Enter are
// different keys to Qt.
bool IsEnter(const QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

// The controls must exist before the create handler runs. Open mode is set last as the default,
// which also gives the dialog its first caption; callers may switch it afterwards.
TFmSourceDialog::TFmSourceDialog(QWidget* parent) : TFmOrganEditor(parent, TDeferMdi{})
{
    SetupDialog();
    RunCreateHandler();
    SetSaveMode(false);
}

TFmSourceDialog::~TFmSourceDialog() = default;

void TFmSourceDialog::SetupDialog()
{
    setObjectName(QStringLiteral("FmSourceDialog"));
    setModal(true);
    // Wide enough for the tree and the four columns, the time uncut.
    resize(780, 420);

    BottomPanel = new QWidget(this);
    Ui::TFmSourceDialogBottomPanel bottom;
    bottom.setupUi(BottomPanel);
    NameLabel = bottom.NameLabel;
    NameCombo = bottom.NameCombo;
    OkBtn = bottom.OkBtn;
    CancelBtn = bottom.CancelBtn;
    // The bar goes below the explorer's column of address bar and panes.
    auto* top = static_cast<QBoxLayout*>(layout());
    // The column is recognised by its type, a QVBoxLayout directly inside the outer layout. If
    // that nesting changes, the bottom bar is left without a place in any layout.
    for (int i = 0; i < top->count(); ++i) {
        if (auto* column = qobject_cast<QVBoxLayout*>(top->itemAt(i)->layout()))
            column->addWidget(BottomPanel);
    }
    OkBtn->setDefault(true);
    connect(OkBtn, &QPushButton::clicked, this, Guarded([this] { OkBtnClick(); }));
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    NameCombo->lineEdit()->installEventFilter(this);
    // This follows the list's present selection model. Giving the view another model would create
    // a new selection model, and the name box would no longer follow the selection.
    connect(OrganList->selectionModel(), &QItemSelectionModel::selectionChanged, this, Guarded([this] { ListSelectionChanged(); }));

    BuildToolBar();
    BuildViewMenu();
    setTabOrder(NameCombo, OkBtn);
    setTabOrder(OkBtn, CancelBtn);
}

// Must run before BuildViewMenu, which hangs its menu on ViewStyleBtn.
void TFmSourceDialog::BuildToolBar()
{
    ToolBar1 = new QToolBar(Panel1);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setIconSize(QSize(16, 16));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonIconOnly);
    ToolBar1->setStyleSheet(QStringLiteral("QToolBar { border: 0px; }"));
    Panel1->layout()->addWidget(ToolBar1);

    // The main window's commands, routed to this dialog while it is the modal window.
    // A command without a picture of its own gets the desktop style's, so the bar
    // stays a row of pictures and leaves the address box its room.
    const auto add = [this](const char* name, QStyle::StandardPixmap fallback, QMenu* dropDown = nullptr) {
        QAction* command = MainAction(name);
        if (!command)
            return;
        // A separate action stands in for the main window's command, so this bar can have its own
        // picture and a text without accelerator. Picture, text and tooltip are copied once; only
        // the enabled state is followed later.
        auto* item = new QAction(command->icon().isNull() ? style()->standardIcon(fallback) : command->icon(),
                                 StripAccelerator(command->text()), ToolBar1);
        item->setObjectName(QString::fromLatin1(name));
        item->setToolTip(command->toolTip());
        item->setEnabled(command->isEnabled());
        // The item is the context object, so the connection ends with the toolbar while the
        // command lives on in the main window.
        connect(command, &QAction::changed, item, [item, command] { item->setEnabled(command->isEnabled()); });
        connect(item, &QAction::triggered, command, &QAction::trigger);
        ToolBar1->addAction(item);
        // With a menu the button is split: its main part still runs the command and only the arrow
        // opens the menu.
        if (auto* button = qobject_cast<QToolButton*>(ToolBar1->widgetForAction(item)); button && dropDown) {
            button->setMenu(dropDown);
            button->setPopupMode(QToolButton::MenuButtonPopup);
        }
    };
    add("ViewPriorLevelMethod", QStyle::SP_FileDialogToParent);
    ToolBar1->addSeparator();
    // These are the main window's popup menus, not the context menu of the same name that this
    // dialog extends in BuildViewMenu.
    add("ViewPriorMethod", QStyle::SP_ArrowBack, FmMain ? FmMain->PopupMenu1 : nullptr);
    add("ViewNextMethod", QStyle::SP_ArrowForward, FmMain ? FmMain->PopupMenu2 : nullptr);
    ToolBar1->addSeparator();
    add("FileNewMethod", QStyle::SP_FileIcon);
    add("OrganEditorNewFolder", QStyle::SP_FileDialogNewFolder);
    add("ViewPropertyMethod", QStyle::SP_FileDialogInfoView);
    add("ViewRefreshMethod", QStyle::SP_BrowserReload);
    ToolBar1->addSeparator();

    ViewStyleBtn = new QToolButton(ToolBar1);
    ViewStyleBtn->setObjectName(QStringLiteral("ViewStyleBtn"));
    const QAction* listStyle = MainAction("ViewListViewList");
    ViewStyleBtn->setIcon(listStyle && !listStyle->icon().isNull() ? listStyle->icon()
                                                                    : style()->standardIcon(QStyle::SP_FileDialogListView));
    ViewStyleBtn->setToolTip(QStringLiteral("列表方式"));
    ViewStyleBtn->setAutoRaise(true);
    ViewStyleBtn->setPopupMode(QToolButton::MenuButtonPopup);
    connect(ViewStyleBtn, &QToolButton::clicked, this, Guarded([this] { ViewStyleBtnClick(); }));
    ToolBar1->addWidget(ViewStyleBtn);

    ToolBar1->addSeparator();
    add("OrganEditorPumpInOrders", QStyle::SP_DialogOpenButton);
    add("OrganEditorPumpInFolders", QStyle::SP_DirOpenIcon);
    add("OrganEditorPumpOutOrders", QStyle::SP_DialogSaveButton);
    ToolBar1->addSeparator();
    add("HelpShowHelp", QStyle::SP_DialogHelpButton);
}

void TFmSourceDialog::BuildViewMenu()
{
    // The four list styles; the list is this dialog's, whoever else is active.
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    // Makes a menu entry that sets one view style on this dialog's list. Only the picture comes
    // from the main window's command, and without that command the entry still works.
    const auto style = [this](QMenu* menu, const char* name, const QString& caption, const char* action,
                              TStyledListView::TViewStyle viewStyle) {
        QAction* item = menu->addAction(caption);
        item->setObjectName(QString::fromLatin1(name));
        if (QAction* main = MainAction(action))
            item->setIcon(main->icon());
        connect(item, &QAction::triggered, this, Guarded([this, viewStyle] { SetViewStyle(viewStyle); }));
        return item;
    };
    B1 = style(PopupMenu2, "B1", QStringLiteral("大图标(&I)"), "ViewListViewIcon", TStyledListView::vsIcon);
    M1 = style(PopupMenu2, "M1", QStringLiteral("小图标(&M)"), "ViewListViewSmallIcon", TStyledListView::vsSmallIcon);
    L1 = style(PopupMenu2, "L1", QStringLiteral("列表(&L)"), "ViewListViewList", TStyledListView::vsList);
    D2 = style(PopupMenu2, "D2", QStringLiteral("详细资料(&D)"), "ViewListViewReport", TStyledListView::vsReport);
    ViewStyleBtn->setMenu(PopupMenu2);

    // A "查看" submenu at the end of the context menu.
    N6 = new QMenu(QStringLiteral("查看"), PopupMenu1);
    N6->setObjectName(QStringLiteral("N6"));
    // An action can sit in several menus at once, so it is taken out of the context menu first;
    // otherwise it would appear both there and in the submenu.
    const auto moveIn = [this](QAction* item) {
        PopupMenu1->removeAction(item);
        N6->addAction(item);
        return item;
    };
    U1 = moveIn(BindCommand("U1", QStringLiteral("上一级(&U)"), "ViewPriorLevelMethod"));
    F2 = moveIn(BindCommand("F2", QStringLiteral("向前(&F)"), "ViewPriorMethod"));
    K1 = moveIn(BindCommand("K1", QStringLiteral("向后(&K)"), "ViewNextMethod"));
    N7 = N6->addSeparator();
    N7->setObjectName(QStringLiteral("N7"));
    D3 = style(N6, "D3", QStringLiteral("详细资料(&D)"), "ViewListViewReport", TStyledListView::vsReport);
    PopupMenu1->addMenu(N6);
}

// May be called again at any time before the choice is accepted: ResolveName reads SaveMode only
// then, to decide between asking about an overwrite and requiring an existing document. Without
// the main window's command the open item keeps its picture and shortcut, and only its text
// changes.
void TFmSourceDialog::SetSaveMode(bool save)
{
    SaveMode = save;
    FBaseCaption = save ? SaveCaption : OpenCaption;
    // The open item takes the save command's look; it still runs the open command,
    // which accepts the name as OK does.
    if (QAction* saveAction = save ? MainAction("FileSaveMethod") : MainAction("FileOpenMethod")) {
        O1->setIcon(saveAction->icon());
        O1->setShortcut(saveAction->shortcut());
        O1->setStatusTip(saveAction->statusTip());
        O1->setToolTip(saveAction->toolTip());
    }
    O1->setText(save ? QStringLiteral("保存(&S)") : QStringLiteral("打开(&O)..."));
    UpdateCaption();
}

// Reduces the dialog to the tree, with or without the name box. FolderMode then makes AcceptChoice
// skip the name resolution and TreeViewChange skip the explorer's own handling. With databasesOnly
// the caption is set here, so a later SetSaveMode would replace it.
void TFmSourceDialog::SetFolderMode(bool showName, bool databasesOnly)
{
    FolderMode = true;
    FmCustomView1->hide();
    ToolBar1->hide();
    TreeView->setContextMenuPolicy(Qt::NoContextMenu);
    TreeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    NameLabel->setVisible(showName);
    NameCombo->setVisible(showName);
    if (databasesOnly) {
        // Only the databases: their disks and folders are never shown.
        Panel1->hide();
        FBaseCaption = SaveCaption;
        // The selection moves up to its database before the tree is closed, so the current node is
        // not one that the collapse hides.
        if (QTreeWidgetItem* node = TreeView->currentItem())
            TreeView->setCurrentItem(RootNodeOf(node));
        // Closes what is open now. The connection below closes whatever is expanded later, queued
        // so that the expansion finishes first.
        TreeView->collapseAll();
        TreeView->setItemsExpandable(false);
        TreeView->setRootIsDecorated(false);
        // Not even going to a path opens one.
        connect(TreeView, &QTreeWidget::itemExpanded, TreeView, &QTreeWidget::collapseItem, Qt::QueuedConnection);
    }
    // A narrow dialog: the tree alone, as wide as the address bar was with its box.
    resize(qMax(480, minimumSizeHint().width()), height());
    UpdateCaption();
}

// Presets folder and name, and needs DefaultExt set beforehand, with its dot. With ".QRY", the
// path "DB\Disk\Sales" becomes "DB\Disk\Sales.QRY", split at the last backslash into the folder
// "DB\Disk" and the name "Sales.QRY". A path without a backslash keeps the current folder.
void TFmSourceDialog::SelectPath(const QString& path)
{
    if (path.isEmpty())
        return;
    QString full = path;
    if (!HasExtension(NamePart(full)))
        full += DefaultExt;
    const qsizetype cut = full.lastIndexOf(QLatin1Char('\\'));
    const QString folder = cut < 0 ? QString() : full.left(cut);
    const QString name = full.mid(cut + 1);
    if (!folder.isEmpty()) {
        // A missing folder must not raise here, since the dialog can still be shown for another
        // choice. Arrival is therefore tested afterwards, by comparing the folder's node with the
        // current one.
        GotoPath(folder, false);
        bool expand = false;
        QTreeWidgetItem* node = FindNodeByPath(TreeView, folder, expand);
        const bool reached = node && node == TreeView->currentItem();
        // Both fields change together: either the folder was reached and both are empty, or they
        // keep the folder for the error text and the full path for GetChosenPath.
        FMissingFolder = reached ? QString() : folder;
        FPresetPath = reached ? QString() : full;
    }
    if (const int row = RowNamed(name); row >= 0)
        SelectListRow(row);
    // Selecting a row already fills the box, but a new document has no row, so the name is set in
    // either case.
    NameCombo->setEditText(name);
}

// Joins the tree's folder and the last part of the name box, adding DefaultExt when there is no
// dot: folder "DB\Disk" and name "Sales" with ".QRY" give "DB\Disk\Sales.QRY". Before the dialog
// is shown, an unreached preset folder yields the preset path instead, because the tree then
// stands somewhere else.
QString TFmSourceDialog::GetChosenPath() const
{
    if (!FShown && !FMissingFolder.isEmpty())
        return FPresetPath;
    const QString name = NamePart(NameCombo->currentText());
    const QString path = GetFolderPath() + QLatin1Char('\\') + name;
    return HasExtension(name) ? path : path + DefaultExt;
}

// Guards operations on a preset path while the dialog has not been shown. Once it has, the folder
// is the one the tree stands on, and the remembered one no longer counts.
void TFmSourceDialog::CheckChosenFolder() const
{
    if (!FShown && !FMissingFolder.isEmpty())
        throw Exception(Format(SNotFound, FMissingFolder));
}

TStyledListView::TViewStyle TFmSourceDialog::GetViewStyle() const
{
    return OrganList->ViewStyle();
}

void TFmSourceDialog::SetViewStyle(TStyledListView::TViewStyle style)
{
    OrganList->SetViewStyle(style);
}

QStringList TFmSourceDialog::NameHistory() const
{
    QStringList items;
    for (int i = 0; i < NameCombo->count(); ++i)
        items << NameCombo->itemText(i);
    return items;
}

void TFmSourceDialog::SetNameHistory(const QStringList& items)
{
    // The name box keeps its text: filling the list must not put an entry there.
    const QString text = NameCombo->currentText();
    NameCombo->clear();
    NameCombo->addItems(items);
    // Filling an empty combo box makes its first entry current. Index -1 undoes that but also
    // empties the edit, so the saved text goes back last.
    NameCombo->setCurrentIndex(-1);
    NameCombo->setEditText(text);
}

bool TFmSourceDialog::Execute()
{
    // Set before the modal run begins, so the choice counts as the user's even before showEvent
    // arrives.
    FShown = true;
    return ShowModal() == QDialog::Accepted;
}

void TFmSourceDialog::OkBtnClick()
{
    if (AcceptChoice())
        accept();
}

// Shared by OkBtnClick and CanAccept. False keeps the dialog open, either because something was
// refused or because the name led to a folder that was opened instead.
bool TFmSourceDialog::AcceptChoice()
{
    if (FolderMode) {
        // isHidden tells whether the box itself was hidden by SetFolderMode; isVisible would also
        // be false while the dialog is not on screen. A hidden name box needs no text.
        if (!NameCombo->isHidden() && NameCombo->currentText().isEmpty()) {
            ShowMsgBox(Format(SPropertyRequired, StripAccelerator(NameLabel->text())), mbWarning);
            NameCombo->setFocus();
            return false;
        }
        return true;
    }
    // Errors raised while going to a folder or checking the name become a warning, and the user
    // returns to the name box with the dialog still open.
    try {
        if (!ResolveName())
            return false;
    } catch (const Exception& error) {
        ShowMsgBox(error.Message(), mbWarning);
        NameCombo->setFocus();
        return false;
    }
    // By now ResolveName has moved the tree and left a bare name in the box, so the history
    // receives the full path with its extension.
    AddToHistory(GetChosenPath());
    return true;
}

// Turns the typed text into a document of the current folder and returns true only when it may be
// opened or saved. A path moves the tree first and leaves its last part as the name. A folder is
// entered and gives false, so the user can go on choosing.
bool TFmSourceDialog::ResolveName()
{
    const QString text = NameCombo->currentText();
    QString name = text;
    if (text.contains(QLatin1Char('\\'))) {
        bool expand = true;
        if (FindNodeByPath(TreeView, text, expand)) {
            // A folder: the dialog goes there and waits for a name.
            GotoPath(text, true);
            NameCombo->setEditText(QString());
            return false;
        }
        // For "DB\Disk\Sales" the tree goes to "DB\Disk" and "Sales" stays in the box, to be
        // looked up there.
        const qsizetype cut = text.lastIndexOf(QLatin1Char('\\'));
        const QString folder = text.left(cut);
        GotoPath(folder, true);
        // A database that could not be opened leaves the dialog where it was: the
        // name must not be taken for one of this folder.
        expand = false;
        if (!folder.isEmpty() && FindNodeByPath(TreeView, folder, expand) != TreeView->currentItem())
            throw Exception(Format(SNotFound, folder));
        name = text.mid(cut + 1);
        NameCombo->setEditText(name);
    }
    CheckItemName(name);
    NameCombo->setEditText(name);
    // A folder's name opens the folder, also with a default extension to add.
    int item = RowNamed(name);
    // The name is looked up as typed first. If "Sales" is a folder it stays as it is; otherwise
    // "Sales.QRY" is looked up, given that default extension, and that row decides the tests
    // below.
    if (!HasExtension(name) && !(item >= 0 && IsFolderItem(item))) {
        name += DefaultExt;
        item = RowNamed(name);
    }
    if (item >= 0 && IsFolderItem(item)) {
        FmDBTree1->SelectChildNode(ListModel()->Row(item).Name);
        return false;
    }
    // A node without a parent is a database itself, which takes no documents directly; no current
    // node is refused the same way.
    QTreeWidgetItem* node = TreeView->currentItem();
    if (!node || !node->parent()) {
        ShowMsgBox(SChooseValidFolder, mbWarning);
        return false;
    }
    // The question comes only when the document exists; a new name is saved without asking.
    if (SaveMode && item >= 0 && !ConfirmAction(Format(SOverwrite, name), true, true))
        return false;
    // Opening is the reverse case: a name without a row in the list is refused.
    if (!SaveMode && item < 0) {
        ShowMsgBox(Format(SNotFound, name), mbWarning);
        return false;
    }
    return true;
}

// Puts a new path on top. MatchFixedString ignores case, so "DB\A.QRY" is not added when
// "db\a.qry" is there, and a known path keeps its place.
void TFmSourceDialog::AddToHistory(const QString& path)
{
    if (NameCombo->findText(path, Qt::MatchFixedString) >= 0)
        return;
    const QString text = NameCombo->currentText();
    NameCombo->insertItem(0, path);
    NameCombo->setCurrentIndex(-1);
    NameCombo->setEditText(text);
}

// Only a document's name goes to the box. Selecting a folder or clearing the selection keeps what
// was typed, so a name for saving survives browsing.
void TFmSourceDialog::ListSelectionChanged()
{
    const int item = SelectedItem();
    if (item >= 0 && !IsFolderItem(item))
        NameCombo->setEditText(ListModel()->Row(item).Name);
}

// With the list focused, a folder is entered and a document goes through OkBtnClick, which accepts
// the text of the name box and not the row itself. Otherwise the current tree node is expanded.
void TFmSourceDialog::OpenMethod()
{
    if (const int item = IsListFocused() ? SelectedItem() : -1; item >= 0) {
        if (IsFolderItem(item))
            FmDBTree1->SelectChildNode(ListModel()->Row(item).Name);
        else
            OkBtnClick();
        return;
    }
    if (QTreeWidgetItem* node = TreeView->currentItem())
        TreeView->expandItem(node);
}

void TFmSourceDialog::TreeViewChange(QTreeWidgetItem* node)
{
    // Folder mode hides the list, so the explorer's handling of the change is left out; the
    // caption still follows the node.
    if (!FolderMode)
        TFmOrganEditor::TreeViewChange(node);
    UpdateCaption();
}

bool TFmSourceDialog::ListKeyDown(int key)
{
    // Enter in the list or the tree is OK, which resolves the name box.
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    OkBtnClick();
    return true;
}

void TFmSourceDialog::ViewStyleBtnClick()
{
    // The button's main part goes straight to the list style; the other styles are in its menu.
    SetViewStyle(TStyledListView::vsList);
}

void TFmSourceDialog::UpdateCaption()
{
    // The title starts again from the base caption, so suffixes of earlier nodes do not pile up.
    setWindowTitle(FBaseCaption);
    QTreeWidgetItem* node = TreeView->currentItem();
    SetCaptionSuffix(this, node ? node->text(0) : QString());
}

QString TFmSourceDialog::ModalKind() const
{
    return QStringLiteral("SourceDialog");
}

QVariantMap TFmSourceDialog::ModalValues() const
{
    return {{QStringLiteral("Folder"), GetFolderPath()},
            {QStringLiteral("Name"), NameCombo->currentText()},
            {QStringLiteral("SaveMode"), SaveMode},
            {QStringLiteral("FolderMode"), FolderMode}};
}

// The order matters: a row is looked up in the folder just entered, and the name comes last
// because selecting a document row overwrites the box. With both "Row" and "Name" given, the typed
// name wins.
void TFmSourceDialog::TakeModalValues(const QVariantMap& values)
{
    // As the user would: go to a folder (or database), pick a row, type a name.
    if (values.contains(QStringLiteral("Folder")))
        GotoPath(values.value(QStringLiteral("Folder")).toString(), false);
    if (values.contains(QStringLiteral("Row"))) {
        if (const int row = RowNamed(values.value(QStringLiteral("Row")).toString()); row >= 0)
            SelectListRow(row);
    }
    if (values.contains(QStringLiteral("Name")))
        NameCombo->setEditText(values.value(QStringLiteral("Name")).toString());
}

bool TFmSourceDialog::CanAccept()
{
    return AcceptChoice();
}

// Takes Enter in the name box and returns true to consume it. Passed on, the key would reach the
// dialog and press the default button, resolving the name a second time. RunGuarded is used
// because this call does not come through a guarded connection.
bool TFmSourceDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == NameCombo->lineEdit() && IsEnter(event)) {
        RunGuarded([this] { OkBtnClick(); });
        return true;
    }
    return TFmOrganEditor::eventFilter(watched, event);
}

void TFmSourceDialog::keyPressEvent(QKeyEvent* event)
{
    // A dialog again: Escape cancels, Enter is OK.
    QDialog::keyPressEvent(event);
}

// Goes past TFmOrganEditor to QDialog, as the key handler does, so closing the window counts as a
// rejection.
void TFmSourceDialog::closeEvent(QCloseEvent* event)
{
    QDialog::closeEvent(event);
}

void TFmSourceDialog::showEvent(QShowEvent* event)
{
    TFmOrganEditor::showEvent(event);
    FShown = true;
    // The task around the dialog waits while the user chooses.
    if (FmMain) {
        // Paired with ResumeTask in hideEvent; both depend on FmMain, so a show and its hide
        // balance.
        FmMain->SuspendTask();
        FmMain->BindHistoryMenus(DatabaseTree);
    }
    NameCombo->setFocus();
}

// Runs however the dialog ends, since accepting, cancelling and closing all hide it.
void TFmSourceDialog::hideEvent(QHideEvent* event)
{
    if (FmMain)
        FmMain->ResumeTask();
    TFmOrganEditor::hideEvent(event);
}
