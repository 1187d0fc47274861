/*
 * Lists the connections of the dbExpress connection file, filtered by driver, and edits the
 * selected one in a key/value table. Control runs downwards: a driver change refills the list, and
 * a new selection reloads the table, caption and buttons. Methods that rebuild a level block its
 * signals and then call the next handler once themselves. Value edits go straight to
 * ConnectionFile, while FLoading tells the table's own filling apart from a user's edit.
 */
#include "desktop/schema/connections/DBEEditor.h"
#include "desktop/schema/connections/ConfigValueDelegate.h"
#include "core/schema/connections/ConnectionTest.h"
#include "desktop/schema/connections/ReportConnectionTest.h"
#include "core/schema/connections/DbExpressFiles.h"
#include "desktop/schema/connections/NewSQLConnection.h"
#include "core/common/constants/SharedConstants.h"
#include "core/common/db/LoginDecision.h"
#include "desktop/common/ui/ListHelpers.h"
#include "desktop/common/ui/MsgBox.h"
#include "platform/data/Routes.h"
#include "platform/base/IniFile.h"
#include "desktop/shell/Login.h"
#include "ui_DBEEditor.h"
#include "desktop/shell/Guarded.h"

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QListWidget>
#include <QStyle>
#include <QTableWidget>
#include <QToolBar>

namespace {

// DriverComboChange recognises this entry by its position, index 0, and not by its text, so it
// must stay the first item.
const QString AllDrivers = QStringLiteral("[全部]");
const QString BaseCaption = QStringLiteral("dbExpress连接编辑器");

}  // namespace

TFmDBEEditor::TFmDBEEditor(QWidget* parent) : TFmDialog(parent)
{
    setObjectName(QStringLiteral("FmDBEEditor"));
    setWindowTitle(BaseCaption);
    Ui::TFmDBEEditor ui;
    ui.setupUi(ClientArea());
    Label6 = ui.Label6;
    ToolBar1 = ui.ToolBar1;
    DriverCombo = ui.DriverCombo;
    ConnectionListBox = ui.ConnectionListBox;
    ConfigEditor = ui.ConfigEditor;

    // Pictures that say what the buttons do, with the word beside them.
    QStyle* s = style();
    NewBtn = ToolBar1->addAction(s->standardIcon(QStyle::SP_FileIcon), QStringLiteral("新建"));
    DeleteBtn = ToolBar1->addAction(s->standardIcon(QStyle::SP_TrashIcon), QStringLiteral("删除"));
    ToolBar1->addSeparator();
    TestBtn = ToolBar1->addAction(s->standardIcon(QStyle::SP_DialogApplyButton), QStringLiteral("测试连接"));
    NewBtn->setObjectName(QStringLiteral("NewBtn"));
    DeleteBtn->setObjectName(QStringLiteral("DeleteBtn"));
    TestBtn->setObjectName(QStringLiteral("TestBtn"));
    connect(NewBtn, &QAction::triggered, this, Guarded([this] { NewBtnClick(); }));
    connect(DeleteBtn, &QAction::triggered, this, Guarded([this] { DeleteBtnClick(); }));
    connect(TestBtn, &QAction::triggered, this, Guarded([this] { TestBtnClick(); }));

    // The table is made the delegate's parent because setItemDelegateForColumn takes no ownership.
    ConfigEditor->setItemDelegateForColumn(
        1, new TConfigValueDelegate([this](const QString& key) { return ConfigEditorGetPickList(key); }, ConfigEditor));
    ConfigEditor->horizontalHeader()->resizeSection(0, 140);
    ConfigEditor->verticalHeader()->setDefaultSectionSize(ConfigEditor->fontMetrics().height() + 6);
    connect(ConfigEditor, &QTableWidget::cellChanged, this,
            Guarded([this](int row, int column) { ConfigEditorItemChanged(row, column); }));
    connect(DriverCombo, &QComboBox::currentIndexChanged, this, Guarded([this] { DriverComboChange(); }));
    connect(ConnectionListBox, &QListWidget::currentRowChanged, this, Guarded([this] { ConnectionListBoxClick(); }));
    resize(620, 440);
    // Runs after the connections above are made, so FormCreate has to block the signals it does
    // not want.
    RunCreateHandler();
}

TFmDBEEditor::~TFmDBEEditor()
{
    FormDestroy();
}

void TFmDBEEditor::FormCreate()
{
    // Both files must be open before the combo box is filled and DriverComboChange reads them.
    DriverFile = std::make_unique<TIniFile>(DbExpressDriverFile());
    ConnectionFile = std::make_unique<TIniFile>(DbExpressConnectionFile());
    // Clearing and filling the combo box moves its current index, and each move would reload the
    // connection list. With signals blocked, the list is loaded once, by the call at the end.
    const QSignalBlocker block(DriverCombo);
    DriverCombo->clear();
    DriverCombo->addItem(AllDrivers);
    DriverCombo->addItems(InstalledDbExpressDrivers(*DriverFile));
    DriverCombo->setCurrentIndex(0);
    DriverComboChange();
}

void TFmDBEEditor::FormDestroy()
{
    DriverFile.reset();
    ConnectionFile.reset();
}

void TFmDBEEditor::DriverComboChange()
{
    // Index 0 (all drivers) and -1 (no current entry) both become an empty driver name; from index
    // 1 on, the entry's text is the filter.
    const QString driver = DriverCombo->currentIndex() <= 0 ? QString() : DriverCombo->currentText();
    {
        const QSignalBlocker block(ConnectionListBox);
        ConnectionListBox->clear();
        ConnectionListBox->addItems(DbExpressConnectionNames(*ConnectionFile, driver));
        if (ConnectionListBox->count() > 0)
            ConnectionListBox->setCurrentRow(0);
    }
    // Called even when the list came out empty, so that the table, caption and buttons of the
    // former selection are cleared.
    ConnectionListBoxClick();
}

QString TFmDBEEditor::GetSelectedConnectionName() const
{
    const QListWidgetItem* item = ConnectionListBox->currentItem();
    // An item can be current without being selected, and such an item does not count. An empty
    // result means that there is nothing to edit, delete or test.
    return item && item->isSelected() ? item->text() : QString();
}

bool TFmDBEEditor::SelectConnection(const QString& connectionName)
{
    // The first name that matches, ignoring case, wins. Without a match the present selection
    // stays and the caller decides what to do.
    for (int i = 0; i < ConnectionListBox->count(); ++i) {
        if (ConnectionListBox->item(i)->text().compare(connectionName, Qt::CaseInsensitive) == 0) {
            ConnectionListBox->setCurrentRow(i);
            return true;
        }
    }
    return false;
}

void TFmDBEEditor::ConnectionListBoxClick()
{
    const QString name = GetSelectedConnectionName();
    LoadConnectionValues(name);
    // The caption names the connection on show, and only while one is selected.
    setWindowTitle(BaseCaption);
    SetCaptionSuffix(this, name);
    UpdateButtons();
}

void TFmDBEEditor::LoadConnectionValues(const QString& connectionName)
{
    // Every cell set below fires cellChanged. Without the flag, loading a connection would write
    // all its values back to the file. The guard clears the flag on the early return too.
    FLoading = true;
    const auto rehook = qScopeGuard([this] { FLoading = false; });
    ConfigEditor->setRowCount(0);
    if (connectionName.isEmpty() || !ConnectionFile->SectionExists(connectionName))
        return;
    const TKeyValues values = SectionValues(*ConnectionFile, connectionName);
    // The rows must exist before setItem can place anything in them; the table then owns the
    // items.
    ConfigEditor->setRowCount(int(values.size()));
    for (int row = 0; row < values.size(); ++row) {
        auto* key = new QTableWidgetItem(values.at(row).first);
        // Leaves out ItemIsEditable, so keys can be selected but only values can be changed.
        key->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        ConfigEditor->setItem(row, 0, key);
        ConfigEditor->setItem(row, 1, new QTableWidgetItem);
        TConfigValueDelegate::SetCellValue(ConfigEditor->model(), ConfigEditor->model()->index(row, 1),
                                           values.at(row).first, values.at(row).second);
    }
}

std::optional<QStringList> TFmDBEEditor::ConfigEditorGetPickList(const QString& key) const
{
    return DbExpressPickList(*DriverFile, key);
}

void TFmDBEEditor::ConfigEditorItemChanged(int row, int column)
{
    // Passes on only changes in the value column that were not made by this class while it held
    // FLoading.
    if (FLoading || column != 1)
        return;
    ConfigEditorSetEditText(column, row, TConfigValueDelegate::CellValue(ConfigEditor->model()->index(row, column)));
}

void TFmDBEEditor::ConfigEditorSetEditText(int column, int row, const QString& value)
{
    const QString name = GetSelectedConnectionName();
    // The key stands one column to the left: for a value in column 1 it is the item in column 0.
    // Column 0 has no such neighbour and gives null.
    const QTableWidgetItem* key = column > 0 ? ConfigEditor->item(row, column - 1) : nullptr;
    if (name.isEmpty() || !key)
        return;
    const QString written = WriteDbExpressValue(*ConnectionFile, name, key->text(), value);
    // The cell holds what was written (a password in its stored form), also when the
    // change came from elsewhere.
    if (TConfigValueDelegate::CellValue(ConfigEditor->model()->index(row, column)) != written) {
        // Putting the written form into the cell fires cellChanged again. Without the flag, that
        // value would be taken for a new edit and sent through WriteDbExpressValue a second time.
        FLoading = true;
        const auto rehook = qScopeGuard([this] { FLoading = false; });
        TConfigValueDelegate::SetCellValue(ConfigEditor->model(), ConfigEditor->model()->index(row, column), key->text(), written);
    }
}

void TFmDBEEditor::NewBtnClick()
{
    QString driver = DriverCombo->currentText();
    QString name;
    if (!ShowNewSQLConnectionDialog(driver, name))
        return;
    // The entry has to be in the file before DriverComboChange rebuilds the list from it, or
    // SelectConnection would not find the new name.
    CreateDbExpressConnection(*ConnectionFile, *DriverFile, name, driver);
    {
        const QSignalBlocker block(DriverCombo);
        const int index = DriverCombo->findText(driver, Qt::MatchFixedString);
        // findText gives -1 for a driver that the combo box lacks. Falling back to index 0 lifts
        // the filter, so that the new connection is not hidden by another driver's.
        DriverCombo->setCurrentIndex(index < 0 ? 0 : index);
    }
    DriverComboChange();
    {
        const QSignalBlocker block(ConnectionListBox);
        // DriverComboChange has just selected the first row; this moves to the new entry silently,
        // and the call below loads it.
        SelectConnection(name);
    }
    ConnectionListBoxClick();
}

void TFmDBEEditor::DeleteBtnClick()
{
    const QString name = GetSelectedConnectionName();
    if (name.isEmpty() || !ConfirmDelete(name, true))
        return;
    const int index = ConnectionListBox->currentRow();
    DeleteDbExpressConnection(*ConnectionFile, name);
    {
        const QSignalBlocker block(ConnectionListBox);
        // takeItem hands the item over to the caller, so it must be deleted here.
        delete ConnectionListBox->takeItem(index);
        if (ConnectionListBox->count() > 0)
            ConnectionListBox->setCurrentRow(std::min(index, ConnectionListBox->count() - 1));
    }
    ConnectionListBoxClick();
}

void TFmDBEEditor::TestBtnClick()
{
    const QString name = GetSelectedConnectionName();
    if (name.isEmpty())
        return;
    QString user = ConnectionFile->ReadString(name, SParamUserName);
    QString password = DbExpressPassword(*ConnectionFile, name);
    // The entry's login counts as saved only whole: the test tries a login once, so
    // a part missing is asked for rather than tried.
    TLoginFacts facts;
    // A user name with an empty password leaves both facts unset, just as if neither had been
    // stored.
    if (!user.isEmpty() && !password.isEmpty()) {
        facts.SavedUser = user;
        facts.SavedPassword = password;
    }
    // Cancelling the login dialog ends the test. A login typed there serves this test only and is
    // not written to ConnectionFile here.
    if (DecideLogin(facts) == TLoginWay::Ask && !ShowLoginDialog(user, password))
        return;
    // The lambda captures the local login by reference, so it must run before this method returns.
    ReportConnectionTest(name, [&] { TestDbExpressConnection(name, user, password); });
}

void TFmDBEEditor::UpdateButtons()
{
    const bool selected = !GetSelectedConnectionName().isEmpty();
    DeleteBtn->setEnabled(selected);
    TestBtn->setEnabled(selected);
}

QVariantMap TFmDBEEditor::ModalValues() const
{
    // Holds the names now in the list, which are only those of the chosen driver when a filter is
    // set.
    QStringList names;
    for (int i = 0; i < ConnectionListBox->count(); ++i)
        names << ConnectionListBox->item(i)->text();
    return {{QStringLiteral("ConnectionName"), GetSelectedConnectionName()}, {QStringLiteral("Connections"), names}};
}

void TFmDBEEditor::TakeModalValues(const QVariantMap& values)
{
    // A name that is not in the list is ignored and the selection stays.
    if (values.contains(QStringLiteral("ConnectionName")))
        SelectConnection(values.value(QStringLiteral("ConnectionName")).toString());
}

QString SelectDbExpressConnection(const QString& currentName)
{
    // Checked before the editor is built, since its constructor already opens the driver file. The
    // caller gets the same empty string as for a cancelled dialog.
    if (!QFileInfo::exists(DbExpressDriverFile())) {
        ShowMsgBox(SDbxConfigMissing, mbWarning);
        return QString();
    }
    TFmDBEEditor editor;
    if (editor.ConnectionListBox->count() > 0) {
        // The editor starts with all drivers shown, so the current name is looked up whatever its
        // driver; an unknown name falls back to the first row.
        if (!editor.SelectConnection(currentName))
            editor.ConnectionListBox->setCurrentRow(0);
        editor.ConnectionListBoxClick();
    }
    // Cancelling discards only the choice of a name: connections created, deleted or edited
    // meanwhile have already been changed in ConnectionFile.
    return editor.ShowModal() == QDialog::Accepted ? editor.GetSelectedConnectionName() : QString();
}
