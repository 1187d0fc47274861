#include "desktop/schema/connections/OdbcStringEditor.h"
#include "core/schema/connections/ConnectionTest.h"
#include "desktop/schema/connections/ReportConnectionTest.h"
#include "core/schema/connections/OdbcCatalog.h"
#include "desktop/schema/connections/SecretEdit.h"
#include "core/common/constants/SharedConstants.h"
#include "desktop/common/ui/MsgBox.h"
#include "platform/base/Format.h"
#include "ui_OdbcStringEditor.h"
#include "desktop/shell/Guarded.h"

#include <QComboBox>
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
    TestBtn = ui.TestBtn;
    for (QLineEdit* edit : std::initializer_list<QLineEdit*>{ServerEdit, PortEdit, DatabaseEdit, UserEdit, PasswordEdit, ExtraEdit})
        connect(edit, &QLineEdit::textChanged, this, &TFmOdbcStringEditor::UpdateControls);
    for (QComboBox* combo : {DsnCombo, DriverCombo})
        connect(combo, &QComboBox::currentTextChanged, this, &TFmOdbcStringEditor::UpdateControls);
    connect(DsnRadio, &QRadioButton::toggled, this, &TFmOdbcStringEditor::UpdateControls);
    connect(TestBtn, &QPushButton::clicked, this, Guarded([this] { TestBtnClick(); }));
    resize(500, 360);
    RunCreateHandler();
}

void TFmOdbcStringEditor::FormCreate()
{
    DsnCombo->addItems(ListOdbcDataSources());
    DriverCombo->addItems(ListOdbcDrivers());
    DsnCombo->setCurrentIndex(-1);
    DriverCombo->setCurrentIndex(-1);
    UpdateControls();
}

void TFmOdbcStringEditor::SetConnectionString(const QString& connectionString)
{
    const TOdbcConnectionParts parts = SplitOdbcConnectionString(connectionString);
    (parts.Dsn.isEmpty() && !parts.Driver.isEmpty() ? DriverRadio : DsnRadio)->setChecked(true);
    DsnCombo->setCurrentText(parts.Dsn);
    DriverCombo->setCurrentText(parts.Driver);
    ServerEdit->setText(parts.Server);
    PortEdit->setText(parts.Port);
    DatabaseEdit->setText(parts.Database);
    UserEdit->setText(parts.User);
    FPassword = parts.Password;
    PasswordEdit->ShowStored(!parts.Password.isEmpty());
    ExtraEdit->setText(parts.Extra);
    UpdateControls();
}

TOdbcConnectionParts TFmOdbcStringEditor::Parts() const
{
    TOdbcConnectionParts parts;
    if (DsnRadio->isChecked()) {
        parts.Dsn = DsnCombo->currentText();
    } else {
        parts.Driver = DriverCombo->currentText();
        parts.Server = ServerEdit->text();
        parts.Port = PortEdit->text();
    }
    parts.Database = DatabaseEdit->text();
    parts.User = UserEdit->text();
    parts.Password = PasswordEdit->Changed() ? PasswordEdit->text() : FPassword;
    parts.Extra = ExtraEdit->text();
    return parts;
}

QString TFmOdbcStringEditor::ConnectionString() const
{
    return BuildOdbcConnectionString(Parts());
}

void TFmOdbcStringEditor::UpdateControls()
{
    const bool dsn = DsnRadio->isChecked();
    DsnCombo->setEnabled(dsn);
    DriverCombo->setEnabled(!dsn);
    ServerEdit->setEnabled(!dsn);
    PortEdit->setEnabled(!dsn);
    const QString shown = MaskConnectionString(ConnectionString());
    StringEdit->setText(shown);
    StringEdit->setToolTip(shown);
    StringEdit->setCursorPosition(0);
}

void TFmOdbcStringEditor::TestBtnClick()
{
    if (!OkBtnClick())
        return;
    const TOdbcConnectionParts parts = Parts();
    const QString name = parts.Dsn.isEmpty() ? parts.Driver : parts.Dsn;
    ReportConnectionTest(name, [&] { TestAdoConnection(ConnectionString()); });
}

bool TFmOdbcStringEditor::OkBtnClick()
{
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
    return {{QStringLiteral("Dsn"), parts.Dsn},
            {QStringLiteral("Driver"), parts.Driver},
            {QStringLiteral("Server"), parts.Server},
            {QStringLiteral("Port"), parts.Port},
            {QStringLiteral("Database"), parts.Database},
            {QStringLiteral("User"), parts.User},
            {QStringLiteral("Extra"), parts.Extra},
            {QStringLiteral("ConnectionString"), StringEdit->text()}};
}

void TFmOdbcStringEditor::TakeModalValues(const QVariantMap& values)
{
    const auto take = [&values](const char* key, auto&& apply) {
        if (values.contains(QLatin1String(key)))
            apply(values.value(QLatin1String(key)).toString());
    };
    take("Driver", [this](const QString& v) { if (!v.isEmpty()) DriverRadio->setChecked(true); DriverCombo->setCurrentText(v); });
    take("Dsn", [this](const QString& v) { if (!v.isEmpty()) DsnRadio->setChecked(true); DsnCombo->setCurrentText(v); });
    take("Server", [this](const QString& v) { ServerEdit->setText(v); });
    take("Port", [this](const QString& v) { PortEdit->setText(v); });
    take("Database", [this](const QString& v) { DatabaseEdit->setText(v); });
    take("User", [this](const QString& v) { UserEdit->setText(v); });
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
