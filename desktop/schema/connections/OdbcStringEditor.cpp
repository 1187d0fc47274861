/*
 * Takes an ODBC connection string apart into boxes and puts it together again from what the user
 * changed. SetConnectionString fills the boxes and then records their content in FBefore;
 * ConnectionString compares that record with the present Parts() to update the original text. Each
 * edit runs UpdateControls, which shows the masked result and the note. FUnclosedBrace at 0 or
 * above means the string did not parse: the boxes are then disabled and the original is handed
 * back untouched.
 */
#include "desktop/schema/connections/OdbcStringEditor.h"
#include "core/schema/connections/ConnectionTest.h"
#include "desktop/schema/connections/ReportConnectionTest.h"
#include "core/schema/connections/OdbcCatalog.h"
#include "desktop/schema/connections/SecretEdit.h"
#include "desktop/common/ui/ConnectionStringEdit.h"
#include "platform/data/OdbcConnectionString.h"
#include "core/common/constants/SharedConstants.h"
#include "desktop/common/ui/MsgBox.h"
#include "platform/base/Format.h"
#include "ui_OdbcStringEditor.h"
#include "desktop/shell/Guarded.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

TFmOdbcStringEditor::TFmOdbcStringEditor(QWidget* parent) : TFmDialog(parent)
{
    setObjectName(QStringLiteral("FmOdbcStringEditor"));
    setWindowTitle(QStringLiteral("ODBC链接串编辑器"));
    Ui::TFmOdbcStringEditor ui;
    ui.setupUi(ClientArea());
    DsnRadio = ui.DsnRadio;
    DsnCombo = ui.DsnCombo;
    DriverRadio = ui.DriverRadio;
    DriverCombo = ui.DriverCombo;
    ServerEdit = ui.ServerEdit;
    PortEdit = ui.PortEdit;
    DatabaseEdit = ui.DatabaseEdit;
    UserEdit = ui.UserEdit;
    PasswordEdit = ui.PasswordEdit;
    ExtraEdit = ui.ExtraEdit;
    StringEdit = ui.StringEdit;
    NoteLabel = ui.NoteLabel;
    TestBtn = ui.TestBtn;
    SourceGroup = ui.SourceGroup;
    LoginGroup = ui.LoginGroup;
    // The element type is spelled out because the password and extra boxes are classes derived
    // from QLineEdit, and a mixed list would not deduce one type.
    for (QLineEdit* edit : std::initializer_list<QLineEdit*>{ServerEdit, PortEdit, DatabaseEdit, UserEdit, PasswordEdit, ExtraEdit})
        connect(edit, &QLineEdit::textChanged, this, &TFmOdbcStringEditor::UpdateControls);
    for (QComboBox* combo : {DsnCombo, DriverCombo})
        connect(combo, &QComboBox::currentTextChanged, this, &TFmOdbcStringEditor::UpdateControls);
    // One radio button is enough to watch, as DsnRadio alone decides everywhere which source
    // counts.
    connect(DsnRadio, &QRadioButton::toggled, this, &TFmOdbcStringEditor::UpdateControls);
    connect(TestBtn, &QPushButton::clicked, this, Guarded([this] { TestBtnClick(); }));
    resize(500, 360);
    RunCreateHandler();
}

void TFmOdbcStringEditor::FormCreate()
{
    DsnCombo->addItems(ListOdbcDataSources());
    DriverCombo->addItems(ListOdbcDrivers());
    // Adding items to an empty combo box selects the first one; -1 takes that back, so no source
    // is chosen on the user's behalf.
    DsnCombo->setCurrentIndex(-1);
    DriverCombo->setCurrentIndex(-1);
    UpdateControls();
}

void TFmOdbcStringEditor::SetConnectionString(const QString& connectionString)
{
    FOriginal = connectionString;
    FUnclosedBrace = TOdbcConnectionString(connectionString).UnclosedBrace();
    // A string that does not parse has no parts to show: the boxes stay empty and
    // closed, so nothing of it can be rebuilt by mistake.
    const TOdbcConnectionParts parts = FUnclosedBrace < 0 ? SplitOdbcConnectionString(connectionString)
                                                          : TOdbcConnectionParts{};
    (parts.Dsn.isEmpty() && !parts.Driver.isEmpty() ? DriverRadio : DsnRadio)->setChecked(true);
    DsnCombo->setCurrentText(parts.Dsn);
    DriverCombo->setCurrentText(parts.Driver);
    ServerEdit->setText(parts.Server);
    PortEdit->setText(parts.Port);
    DatabaseEdit->setText(parts.Database);
    UserEdit->setText(parts.User);
    // The real password is kept here while the box shows only the mask; Parts() uses it until the
    // box reports a change.
    FPassword = parts.Password;
    PasswordEdit->ShowStored(!parts.Password.isEmpty());
    ExtraEdit->SetConnectionString(parts.Extra);
    const bool parses = FUnclosedBrace < 0;
    for (QWidget* w : std::initializer_list<QWidget*>{SourceGroup, LoginGroup, ExtraEdit, TestBtn})
        w->setEnabled(parses);
    // The record is read back from the boxes instead of taken from the parsed parts, so whatever a
    // box alters on display does not count as an edit. It has to follow the last box being filled.
    // The signals sent while filling ran UpdateControls against the old record, hence the extra
    // call after it.
    FBefore = Parts();
    UpdateControls();
}

TOdbcConnectionParts TFmOdbcStringEditor::Parts() const
{
    TOdbcConnectionParts parts;
    // Just the chosen source is filled in and the other stays empty, even when its box still holds
    // text. Switching from a data source to a driver therefore shows up as a changed Dsn and a
    // changed Driver.
    if (DsnRadio->isChecked())
        parts.Dsn = DsnCombo->currentText();
    else
        parts.Driver = DriverCombo->currentText();
    parts.Server = ServerEdit->text();
    parts.Port = PortEdit->text();
    parts.Database = DatabaseEdit->text();
    parts.User = UserEdit->text();
    parts.Password = PasswordEdit->Changed() ? PasswordEdit->text() : FPassword;
    parts.Extra = ExtraEdit->ConnectionString();
    return parts;
}

QString TFmOdbcStringEditor::ConnectionString() const
{
    // There are no usable parts in this state, so the string must not be rebuilt from the empty
    // boxes.
    if (FUnclosedBrace >= 0)
        return FOriginal;
    return UpdateOdbcConnectionString(FOriginal, FBefore, Parts());
}

QString TFmOdbcStringEditor::NoteText() const
{
    // The position counts from 0 and the message from 1: a brace at index 7 is reported as
    // character 8.
    if (FUnclosedBrace >= 0)
        return QStringLiteral("链接串不能解析:第 %1 个字符处的 \"{\" 没有对应的 \"}\".链接串按原样显示,"
                              "按\"确定\"也不会改动它,请在输入它的地方改正.")
            .arg(FUnclosedBrace + 1);
    const QString dsn = DsnRadio->isChecked() ? DsnCombo->currentText().trimmed() : QString();
    const QString server = ServerEdit->text().trimmed();
    if (dsn.isEmpty() || server.isEmpty())
        return QString();
    // The data source has a server of its own; many drivers take the string's instead.
    return Format(QStringLiteral("同时给出了数据源 [%s] 和服务器 [%s]:连接时使用链接串中的服务器(和端口),数据源中设定的服务器不起作用."),
                  dsn, server);
}

void TFmOdbcStringEditor::UpdateControls()
{
    const bool dsn = DsnRadio->isChecked();
    DsnCombo->setEnabled(dsn);
    DriverCombo->setEnabled(!dsn);
    const QString note = NoteText();
    NoteLabel->setText(note);
    NoteLabel->setVisible(!note.isEmpty());
    // The string is built with the real password and masked before it reaches the box or its
    // tooltip; ModalValues later hands out this masked text too.
    const QString shown = MaskConnectionString(ConnectionString());
    StringEdit->setText(shown);
    StringEdit->setToolTip(shown);
    // Setting the text leaves the cursor at its end; moving it to 0 keeps the start of a long
    // string in view.
    StringEdit->setCursorPosition(0);
}

void TFmOdbcStringEditor::TestBtnClick()
{
    // OkBtnClick is reused as the check, so a missing source brings the same warning here as on
    // OK.
    if (FUnclosedBrace >= 0 || !OkBtnClick())
        return;
    const TOdbcConnectionParts parts = Parts();
    // Parts() fills one source at most, so this is the name of whichever the user chose.
    const QString name = parts.Dsn.isEmpty() ? parts.Driver : parts.Dsn;
    ReportConnectionTest(name, [&] { TestAdoConnection(ConnectionString()); });
}

bool TFmOdbcStringEditor::OkBtnClick()
{
    // A string that does not parse goes back as it came.
    if (FUnclosedBrace >= 0)
        return true;
    QComboBox* source = DsnRadio->isChecked() ? DsnCombo : DriverCombo;
    if (!source->currentText().trimmed().isEmpty())
        return true;
    ShowMsgBox(Format(SPropertyRequired, DsnRadio->isChecked() ? QStringLiteral("数据源名") : QStringLiteral("驱动程序")),
               mbWarning);
    source->setFocus();
    return false;
}

QVariantMap TFmOdbcStringEditor::ModalValues() const
{
    const TOdbcConnectionParts parts = Parts();
    // The password is left out on purpose of this map, although TakeModalValues accepts one.
    return {{QStringLiteral("Dsn"), parts.Dsn},
            {QStringLiteral("Driver"), parts.Driver},
            {QStringLiteral("Server"), parts.Server},
            {QStringLiteral("Port"), parts.Port},
            {QStringLiteral("Database"), parts.Database},
            {QStringLiteral("User"), parts.User},
            {QStringLiteral("Extra"), parts.Extra},
            {QStringLiteral("ConnectionString"), StringEdit->text()},
            {QStringLiteral("Note"), NoteLabel->text()}};
}

void TFmOdbcStringEditor::TakeModalValues(const QVariantMap& values)
{
    const auto take = [&values](const char* key, auto&& apply) {
        if (values.contains(QLatin1String(key)))
            apply(values.value(QLatin1String(key)).toString());
    };
    // A source that is not empty also switches its radio button on. Dsn is applied after Driver,
    // so when both are given the data source wins; an empty value clears the box without moving
    // the choice.
    take("Driver", [this](const QString& v) { if (!v.isEmpty()) DriverRadio->setChecked(true); DriverCombo->setCurrentText(v); });
    take("Dsn", [this](const QString& v) { if (!v.isEmpty()) DsnRadio->setChecked(true); DsnCombo->setCurrentText(v); });
    take("Server", [this](const QString& v) { ServerEdit->setText(v); });
    take("Port", [this](const QString& v) { PortEdit->setText(v); });
    take("Database", [this](const QString& v) { DatabaseEdit->setText(v); });
    take("User", [this](const QString& v) { UserEdit->setText(v); });
    // SetNewSecret marks the box as changed, so Parts() takes this value instead of FPassword,
    // even when it is empty.
    take("Password", [this](const QString& v) { PasswordEdit->SetNewSecret(v); });
    take("Extra", [this](const QString& v) { ExtraEdit->setText(v); });
    UpdateControls();
}

QString EditOdbcConnectionString(const QString& connectionString)
{
    TFmOdbcStringEditor editor;
    editor.SetConnectionString(connectionString);
    return editor.ShowModal() == QDialog::Accepted ? editor.ConnectionString() : connectionString;
}
