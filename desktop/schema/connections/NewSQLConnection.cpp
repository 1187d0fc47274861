/*
 * Lets the user pick an installed driver and name a new connection. ShowNewSQLConnectionDialog
 * presets the boxes, runs the dialog and copies the answers back only on OK, where CanAccept has
 * OkBtnClick check them first. ModalValues and TakeModalValues carry the same boxes out and in as
 * a map of named values. Nothing is written to the connection file here; the caller just gets the
 * two strings.
 */
#include "desktop/schema/connections/NewSQLConnection.h"
#include "core/schema/connections/DbExpressFiles.h"
#include "core/common/constants/SharedConstants.h"
#include "desktop/common/ui/MsgBox.h"
#include "platform/data/Routes.h"
#include "platform/base/Format.h"
#include "platform/base/IniFile.h"
#include "ui_NewSQLConnection.h"

#include <QComboBox>
#include <QLineEdit>

TFmNewSQLConnection::TFmNewSQLConnection(QWidget* parent) : TFmDialog(parent)
{
    setObjectName(QStringLiteral("FmNewSQLConnection"));
    setWindowTitle(QStringLiteral("新建连接"));
    Ui::TFmNewSQLConnection ui;
    ui.setupUi(ClientArea());
    DriverCombo = ui.DriverCombo;
    ConnectionNameEdit = ui.ConnectionNameEdit;
    resize(340, 150);
    // FormCreate fills DriverCombo, so the widget pointers have to be set before the create
    // handler runs.
    RunCreateHandler();
}

void TFmNewSQLConnection::FormCreate()
{
    DriverCombo->clear();
    DriverCombo->addItems(InstalledDbExpressDrivers(TIniFile(DbExpressDriverFile())));
}

bool TFmNewSQLConnection::OkBtnClick()
{
    if (DriverCombo->currentText().isEmpty()) {
        ShowMsgBox(Format(SPropertyRequired, QStringLiteral("驱动器名")), mbWarning);
        return false;
    }
    const QString name = ConnectionNameEdit->text().trimmed();
    if (name.isEmpty()) {
        ShowMsgBox(Format(SPropertyRequired, SWordConnectionName), mbWarning);
        ConnectionNameEdit->setFocus();
        return false;
    }
    // The name becomes a section header of the connection file, which a "]" or a
    // line break would cut short.
    if (name.contains(u']') || name.contains(u'\n') || name.contains(u'\r')) {
        ShowMsgBox(Format(SInvalidName, name), mbWarning);
        ConnectionNameEdit->setFocus();
        return false;
    }
    return true;
}

QVariantMap TFmNewSQLConnection::ModalValues() const
{
    // The whole driver list goes out beside the choice; TakeModalValues does not read it back.
    QStringList drivers;
    for (int i = 0; i < DriverCombo->count(); ++i)
        drivers << DriverCombo->itemText(i);
    return {{QStringLiteral("DriverName"), DriverCombo->currentText()},
            {QStringLiteral("Drivers"), drivers},
            {QStringLiteral("ConnectionName"), ConnectionNameEdit->text()}};
}

void TFmNewSQLConnection::TakeModalValues(const QVariantMap& values)
{
    if (values.contains(QStringLiteral("DriverName"))) {
        // Qt::MatchFixedString ignores case, so "mydriver" finds "MyDriver"; a name that is not in
        // the list gives -1 and leaves the present choice alone.
        const int index = DriverCombo->findText(values.value(QStringLiteral("DriverName")).toString(), Qt::MatchFixedString);
        if (index >= 0)
            DriverCombo->setCurrentIndex(index);
    }
    if (values.contains(QStringLiteral("ConnectionName")))
        ConnectionNameEdit->setText(values.value(QStringLiteral("ConnectionName")).toString());
}

bool ShowNewSQLConnectionDialog(QString& driverName, QString& connectionName)
{
    TFmNewSQLConnection dialog;
    const int index = dialog.DriverCombo->findText(driverName, Qt::MatchFixedString);
    // With an empty driver list the current text stays empty, and OkBtnClick then refuses to
    // close.
    dialog.DriverCombo->setCurrentIndex(index < 0 ? 0 : index);
    dialog.ConnectionNameEdit->setText(connectionName);
    if (dialog.ShowModal() != QDialog::Accepted)
        return false;
    driverName = dialog.DriverCombo->currentText();
    // OkBtnClick checked a trimmed copy and left the box as typed, so the name is trimmed again
    // here.
    connectionName = dialog.ConnectionNameEdit->text().trimmed();
    return true;
}
