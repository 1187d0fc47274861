/*
 * Lists the configured aliases and edits one at a time in a form that has a page of keys for the
 * chosen driver. FCurrent ties the form to a stored alias: ShowAlias sets it, NewBtnClick empties
 * it, and SaveBtnClick uses it to tell adding from modifying and renaming. The registry is read
 * afresh for each operation, so the list is rebuilt through LoadAliases after a save or delete.
 * FDirty notes that the form changed, which is what makes OK save; code that fills the form has to
 * clear it last.
 */
#include "desktop/schema/engineadmin/EngineAdmin.h"
#include "core/schema/engineadmin/AliasSettings.h"
#include "desktop/schema/engineadmin/OdbcAdministrator.h"
#include "core/schema/connections/OdbcCatalog.h"
#include "desktop/schema/connections/ReportConnectionTest.h"
#include "core/common/db/LoginDecision.h"
#include "core/common/db/LoginPrompt.h"
#include "desktop/common/ui/MsgBox.h"
#include "platform/data/AliasRegistry.h"
#include "platform/base/Exception.h"
#include "platform/base/ModalSeam.h"
#include "desktop/shell/Guarded.h"
#include "desktop/shell/Main.h"
#include "ui_EngineAdmin.h"

#include <QFileDialog>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>

namespace {

// A row's place in Drivers is also its index in DriverBox, because the constructor adds the rows
// in order. Page is looked up by that index, so the box must not be sorted or filled from
// elsewhere.
struct TDriverEntry {
    const char* Driver;
    const char* Text;
    int Page;
};

// The drivers the engine has, in the order offered, with the page of their keys.
const TDriverEntry Drivers[] = {
    {"STANDARD", "本地表目录 (STANDARD)", 0},
    {"SQLITE", "SQLite数据库文件 (SQLITE)", 1},
    {"POSTGRESQL", "PostgreSQL服务器 (POSTGRESQL)", 2},
    {"ODBC", "ODBC数据源 (ODBC)", 3},
};

// Brings a stored driver name to the form kept as item data in DriverBox, so that findData can
// match it: " sqlite " becomes "SQLITE", and "Paradox" becomes "STANDARD".
QString CanonicalDriver(const QString& driver)
{
    const QString upper = driver.trimmed().toUpper();
    return upper == u"PARADOX" ? QStringLiteral("STANDARD") : upper;
}

// ShowAlias reads and EditedParams writes the user under this one key; two spellings would lose
// the name on the next load.
QString PostgresUserKey()
{
    return QStringLiteral("User Name");
}

} // namespace

TFmEngineAdmin::TFmEngineAdmin(QWidget* parent) : TFmDialog(parent), ui(new Ui::TFmEngineAdmin)
{
    ui->setupUi(ClientArea());
    setObjectName(QStringLiteral("FmEngineAdmin"));
    setWindowTitle(QStringLiteral("BDE管理器 - 数据库别名"));
    for (const TDriverEntry& d : Drivers)
        ui->DriverBox->addItem(QString::fromUtf8(d.Text), QString::fromLatin1(d.Driver));
    ui->DsnBox->addItems(ListOdbcDataSources());
    // Filling an empty combo box selects its first item; this undoes that, so no data source
    // appears chosen by default.
    ui->DsnBox->setCurrentIndex(-1);
    ui->AliasList->header()->setStretchLastSection(true);
    ui->AliasList->setColumnWidth(0, 150);

    // Runs on changes made by code as well as by hand, so SelectDriver raises FDirty too. Index
    // -1, no driver chosen, shows page 0 and keeps Drivers from being read out of range.
    connect(ui->DriverBox, &QComboBox::currentIndexChanged, this, [this](int index) {
        ui->DriverPages->setCurrentIndex(index < 0 ? 0 : Drivers[index].Page);
        SetDirty();
    });
    connect(ui->AliasList, &QTreeWidget::currentItemChanged, this, Guarded([this](QTreeWidgetItem* item) {
        if (!FLoading && item)
            ShowAlias(item->text(0));
    }));
    // textEdited reports typing only, not setText. Loading an alias therefore raises nothing here,
    // while the two browse buttons have to call SetDirty themselves.
    for (QLineEdit* edit : std::initializer_list<QLineEdit*>{ui->NameEdit, ui->FolderEdit, ui->FileEdit, ui->HostEdit, ui->DatabaseEdit, ui->UserEdit, ui->StringEdit})
        connect(edit, &QLineEdit::textEdited, this, [this] { SetDirty(); });
    connect(ui->PortEdit, &QSpinBox::valueChanged, this, [this] { SetDirty(); });
    connect(ui->DsnBox, &QComboBox::currentTextChanged, this, [this] { SetDirty(); });
    // Methods behind the buttons report problems by throwing, and Qt does not support exceptions
    // that leave a slot, so each click goes through Guarded.
    const auto button = [this](QAbstractButton* b, void (TFmEngineAdmin::*method)()) {
        connect(b, &QAbstractButton::clicked, this, Guarded([this, method] { (this->*method)(); }));
    };
    button(ui->NewBtn, &TFmEngineAdmin::NewBtnClick);
    button(ui->SaveBtn, &TFmEngineAdmin::SaveBtnClick);
    button(ui->DeleteBtn, &TFmEngineAdmin::DeleteBtnClick);
    button(ui->TestBtn, &TFmEngineAdmin::TestBtnClick);
    button(ui->FolderBtn, &TFmEngineAdmin::FolderBtnClick);
    button(ui->FileBtn, &TFmEngineAdmin::FileBtnClick);
    OkBtn->setText(QStringLiteral("确定"));
    CancelBtn->setText(QStringLiteral("关闭"));
    resize(660, 400);

    LoadAliases(QString());
    if (ui->AliasList->topLevelItemCount() == 0)
        NewBtnClick();
    RunCreateHandler();
}

TFmEngineAdmin::~TFmEngineAdmin()
{
    // Frees only the structure of pointers; the widgets belong to their Qt parents.
    delete ui;
}

// An empty select chooses the first alias. A name that matches none leaves nothing chosen, and the
// form then keeps what it showed.
void TFmEngineAdmin::LoadAliases(const QString& select)
{
    FLoading = true;
    ui->AliasList->clear();
    QTreeWidgetItem* chosen = nullptr;
    for (const TAliasInfo& alias : TAliasRegistry().Aliases()) {
        auto* item = new QTreeWidgetItem(ui->AliasList, {alias.Name, alias.Params.Driver.toUpper()});
        if (alias.Name.compare(select, Qt::CaseInsensitive) == 0 || (!chosen && select.isEmpty()))
            chosen = item;
    }
    FLoading = false;
    if (chosen) {
        ui->AliasList->setCurrentItem(chosen);
        // Called directly as well, so the form is filled even when setCurrentItem sends no change
        // signal.
        ShowAlias(chosen->text(0));
    }
}

void TFmEngineAdmin::SelectDriver(const QString& driver)
{
    // A driver that is not in the box gives -1 and falls back to the first entry, STANDARD.
    const int index = ui->DriverBox->findData(CanonicalDriver(driver));
    ui->DriverBox->setCurrentIndex(index < 0 ? 0 : index);
    // The box sends no signal when its index stays the same, so the page is set here too.
    ui->DriverPages->setCurrentIndex(Drivers[ui->DriverBox->currentIndex()].Page);
}

void TFmEngineAdmin::ShowAlias(const QString& name)
{
    const auto alias = TAliasRegistry().Find(name);
    if (!alias)
        throw Exception(QStringLiteral("数据库别名 [%1] 不存在.").arg(name));
    const TConnectionParams& p = alias->Params;
    // Takes the registry's spelling rather than the caller's, since SaveBtnClick compares it with
    // the edited name by letter case.
    FCurrent = alias->Name;
    ui->NameEdit->setText(alias->Name);
    SelectDriver(p.Driver);
    const QString path = p.Value(QStringLiteral("Path"));
    const TEngineKind kind = EngineOfDriver(p.Driver);
    // "Path" means a folder for one engine and a file for another; only the matching field gets it
    // and the other is emptied.
    ui->FolderEdit->setText(kind == TEngineKind::Standard ? path : QString());
    ui->FileEdit->setText(kind == TEngineKind::Sqlite ? path : QString());
    ui->HostEdit->setText(p.Value(QStringLiteral("Host")));
    // toInt gives 0 for a missing or unreadable port, so "" and "abc" both show 5432, while "5433"
    // is kept.
    ui->PortEdit->setValue(p.Value(QStringLiteral("Port")).toInt() > 0 ? p.Value(QStringLiteral("Port")).toInt() : 5432);
    ui->DatabaseEdit->setText(p.Value(QStringLiteral("Database")));
    ui->UserEdit->setText(p.Value(PostgresUserKey()));
    ui->DsnBox->setCurrentText(p.Value(QStringLiteral("DSN")));
    ui->StringEdit->SetConnectionString(p.Value(QStringLiteral("ConnectionString")));
    ui->DeleteBtn->setEnabled(true);
    // Must stay last: setting the driver, port and data source above raises the flag through their
    // signals.
    FDirty = false;
}

void TFmEngineAdmin::NewBtnClick()
{
    FLoading = true;
    ui->AliasList->setCurrentItem(nullptr);
    ui->AliasList->clearSelection();
    FLoading = false;
    FCurrent.clear();
    const QStringList names = TAliasRegistry().AliasNames();
    // Tries the plain name, then numbered ones: if the plain name and the one ending in 1 are
    // taken, the result ends in 2.
    QString name = QStringLiteral("新数据库");
    for (int n = 1; names.contains(name, Qt::CaseInsensitive); ++n)
        name = QStringLiteral("新数据库%1").arg(n);
    ui->NameEdit->setText(name);
    SelectDriver(QStringLiteral("STANDARD"));
    for (QLineEdit* edit : std::initializer_list<QLineEdit*>{ui->FolderEdit, ui->FileEdit, ui->HostEdit, ui->DatabaseEdit, ui->UserEdit, ui->StringEdit})
        edit->clear();
    ui->HostEdit->setText(QStringLiteral("localhost"));
    ui->PortEdit->setValue(5432);
    ui->DsnBox->setCurrentIndex(-1);
    ui->DsnBox->setCurrentText(QString());
    ui->DeleteBtn->setEnabled(false);
    ui->NameEdit->setFocus();
    ui->NameEdit->selectAll();
    // Nothing entered yet: OK then closes without asking for the missing parts.
    FDirty = false;
}

// Reads only the fields of the chosen driver, so a file path typed before switching to PostgreSQL
// is left out of the result.
TConnectionParams TFmEngineAdmin::EditedParams() const
{
    TConnectionParams p;
    p.Driver = ui->DriverBox->currentData().toString();
    // Blank values leave their key out altogether instead of storing it empty.
    const auto set = [&p](const QString& key, const QString& value) {
        if (!value.trimmed().isEmpty())
            p.Set(key, value.trimmed());
    };
    switch (EngineOfDriver(p.Driver)) {
    case TEngineKind::Standard:
        set(QStringLiteral("Path"), ui->FolderEdit->text());
        break;
    case TEngineKind::Sqlite:
        set(QStringLiteral("Path"), ui->FileEdit->text());
        break;
    case TEngineKind::Postgres:
        set(QStringLiteral("Host"), ui->HostEdit->text());
        set(QStringLiteral("Port"), QString::number(ui->PortEdit->value()));
        set(QStringLiteral("Database"), ui->DatabaseEdit->text());
        set(PostgresUserKey(), ui->UserEdit->text());
        break;
    case TEngineKind::Odbc:
        set(QStringLiteral("DSN"), ui->DsnBox->currentText());
        set(QStringLiteral("ConnectionString"), ui->StringEdit->ConnectionString());
        break;
    case TEngineKind::Plugin:
        break;
    }
    return p;
}

void TFmEngineAdmin::SaveBtnClick()
{
    TAliasRegistry registry;
    const QString name = ui->NameEdit->text();
    CheckAliasName(name, registry.AliasNames(), FCurrent);
    // Both checks come before the first write, so input they reject leaves the registry as it was.
    CheckAliasParams(EditedParams());
    bool dropped = false;
    const TConnectionParams params = StorableAliasParams(EditedParams(), &dropped);
    // With FCurrent "Sales", the name "Sales" modifies it, "SALES" modifies it under the old
    // spelling, and "Orders" adds a new alias and then deletes "Sales". An empty FCurrent adds.
    if (FCurrent.isEmpty()) {
        registry.Add(name, params);
    } else if (FCurrent.compare(name, Qt::CaseSensitive) != 0) {
        // A new name is a new section; the old one goes once the new one is written.
        // Names differing only in letter case are one alias: its section keeps its
        // spelling rather than going away before the new one is there.
        if (FCurrent.compare(name, Qt::CaseInsensitive) == 0) {
            registry.Modify(FCurrent, params);
        } else {
            registry.Add(name, params);
            registry.Delete(FCurrent);
        }
    } else {
        registry.Modify(name, params);
    }
    // Selects the alias as the registry spells it, which after a change of letter case is the old
    // spelling. ShowAlias then moves FCurrent to the saved alias and clears FDirty.
    LoadAliases(registry.Find(name) ? registry.Find(name)->Name : name);
    if (dropped)
        ShowMsgBox(QStringLiteral("连接字符串中的密码没有保存,连接时再输入."), mbInformation);
}

void TFmEngineAdmin::DeleteBtnClick()
{
    if (FCurrent.isEmpty() || !ConfirmDelete(FCurrent, true))
        return;
    TAliasRegistry().Delete(FCurrent);
    FCurrent.clear();
    LoadAliases(QString());
    // With no alias left LoadAliases shows nothing, so the form is reset here rather than still
    // holding the deleted alias.
    if (ui->AliasList->topLevelItemCount() == 0)
        NewBtnClick();
}

// Tests what the controls hold, saved or not. The parameters do not pass through
// StorableAliasParams, so a password typed into the connection string is still there for the test.
void TFmEngineAdmin::TestBtnClick()
{
    const TConnectionParams params = EditedParams();
    CheckAliasParams(params);
    const QString name = ui->NameEdit->text().trimmed();
    QString user = ui->UserEdit->text();
    QString password;
    // The test knows no saved login (an alias keeps no password): the prompt asks
    // wherever the engine takes a login.
    const TLoginFacts facts = LoginFactsOf(params.Driver, QString(), QString());
    if (DecideLogin(facts) == TLoginWay::Ask && !AskForLogin(name, user, password))
        return;
    // The lambda captures the locals by reference, so it must not be kept beyond this call.
    ReportConnectionTest(name, [&] { TestAliasParams(name, params, user, password); });
}

void TFmEngineAdmin::FolderBtnClick()
{
    const QString current = ui->FolderEdit->text();
    const QString title = QStringLiteral("选择本地表所在的目录");
    QString chosen;
    // An answer from the seam replaces the system dialog. A refusal there and a cancelled dialog
    // both leave chosen empty, which changes nothing.
    if (const auto answer = AnswerFromSeam({QStringLiteral("Folder"), title, QString(), {{QStringLiteral("Folder"), current}}})) {
        if (answer->Accepted)
            chosen = answer->Values.value(QStringLiteral("Folder")).toString();
    } else {
        chosen = QFileDialog::getExistingDirectory(this, title, current.isEmpty() ? QDir::homePath() : current);
    }
    if (!chosen.isEmpty()) {
        ui->FolderEdit->setText(QDir::toNativeSeparators(chosen));
        SetDirty();
    }
}

void TFmEngineAdmin::FileBtnClick()
{
    const QString current = ui->FileEdit->text();
    const QString title = QStringLiteral("选择或新建SQLite数据库文件");
    const QStringList filters{QStringLiteral("SQLite数据库 (*.sqlite *.sqlite3 *.db *.db3)"), QStringLiteral("所有文件 (*)")};
    QString chosen;
    if (const auto answer = AnswerFromSeam({QStringLiteral("SaveFile"), title, QString(),
                                            {{QStringLiteral("FileName"), current}, {QStringLiteral("Filters"), filters}}})) {
        if (answer->Accepted)
            chosen = answer->Values.value(QStringLiteral("FileName")).toString();
    } else {
        // A save dialog accepts a file that does not exist yet. No overwrite question is needed,
        // as only the path is taken and nothing is written to the file here.
        chosen = QFileDialog::getSaveFileName(this, title, current, filters.join(QStringLiteral(";;")), nullptr,
                                              QFileDialog::DontConfirmOverwrite);
    }
    if (!chosen.isEmpty()) {
        ui->FileEdit->setText(QDir::toNativeSeparators(chosen));
        SetDirty();
    }
}

// There is no path that returns false: a failed save leaves by exception before the return, and so
// the dialog is not accepted.
bool TFmEngineAdmin::CanAccept()
{
    if (FDirty)
        SaveBtnClick();
    return true;
}

void InstallEngineAdmin()
{
    TFmMain::RegisterOwnCommand(QStringLiteral("ToolBDE"), [](TFmMain&) {
        // FmMain is read when the command runs, not when it is registered. The dialog lives on the
        // stack and is gone once ShowModal returns.
        TFmEngineAdmin admin(FmMain);
        admin.ShowModal();
    }, {});
    TFmMain::RegisterOwnCommand(QStringLiteral("ToolODBC"), [](TFmMain&) { StartOdbcAdministrator(); }, {});
}
