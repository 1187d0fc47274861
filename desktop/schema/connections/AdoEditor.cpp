/*
 * Lets the user choose between a data-link file and a connection string and turns that choice into
 * one stored text and back. SetConnection splits the stored text into the two boxes and
 * GetConnection joins them again, with RadioButton1 deciding which of the two counts. Enabled
 * state and colours follow that radio button through UpdateSourceControls. The string box displays
 * masked text, so code that needs the real string goes through ConnectionString() and not through
 * the text of Edit2. ModalValues and TakeModalValues expose the same three values by name.
 */
#include "desktop/schema/connections/AdoEditor.h"
#include "core/schema/connections/AdoConnectionText.h"
#include "desktop/common/ui/ConnectionStringEdit.h"
#include "desktop/schema/connections/OdbcStringEditor.h"
#include "core/common/constants/SharedConstants.h"
#include "desktop/common/ui/MsgBox.h"
#include "platform/base/Format.h"
#include "platform/base/ModalSeam.h"
#include "ui_AdoEditor.h"
#include "desktop/shell/Guarded.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// The data-link file chooser: the chosen file, or the current one when cancelled.
// On this platform the ADO route is ODBC, whose data-link files are file DSNs.
QString PromptDataLinkFile(QWidget* owner, const QString& current)
{
    // An empty current path must give an empty folder, because absolutePath() of an empty path
    // would yield the working directory.
    const QString folder = current.isEmpty() ? QString() : QFileInfo(current).absolutePath();
    const QStringList filters{QStringLiteral("数据链接文件 (*.dsn *.udl)"), QStringLiteral("所有文件(*.*) (*)")};
    const QString title = QStringLiteral("选择数据链接文件");
    // When the seam supplies an answer, it replaces the chooser and no window opens.
    if (const auto answer = AnswerFromSeam({QStringLiteral("OpenFile"), title, QString(),
                                            {{QStringLiteral("FileName"), current},
                                             {QStringLiteral("Folder"), folder},
                                             {QStringLiteral("Filters"), filters}}})) {
        // A refused answer and an accepted one with no files both end as an empty string here,
        // since value(0) of an empty list is empty, and so both keep the current file.
        const QString chosen = answer->Accepted ? answer->Values.value(QStringLiteral("Files")).toStringList().value(0) : QString();
        return chosen.isEmpty() ? current : chosen;
    }
    const QString chosen = QFileDialog::getOpenFileName(owner, title, current.isEmpty() ? folder : current,
                                                        filters.join(QStringLiteral(";;")));
    return chosen.isEmpty() ? current : chosen;
}

}  // namespace

TFmAdoEditor::TFmAdoEditor(QWidget* parent) : TFmDialog(parent)
{
    setObjectName(QStringLiteral("FmAdoEditor"));
    setWindowTitle(QStringLiteral("ADO连接编辑器"));
    Ui::TFmAdoEditor ui;
    ui.setupUi(ClientArea());
    GroupBox1 = ui.GroupBox1;
    RadioButton1 = ui.RadioButton1;
    Edit1 = ui.Edit1;
    Button1 = ui.Button1;
    RadioButton2 = ui.RadioButton2;
    Edit2 = ui.Edit2;
    Button2 = ui.Button2;
    // toggled fires when RadioButton1 gains the check and also when it loses it, so this one
    // connection covers a click on either radio button.
    connect(RadioButton1, &QRadioButton::toggled, this, [this] { RadioButton1Click(); });
    connect(Button1, &QPushButton::clicked, this, Guarded([this] { Button1Click(); }));
    connect(Button2, &QPushButton::clicked, this, Guarded([this] { Button2Click(); }));
    resize(504, 209);
    // Comes last because FormCreate reads the radio button and changes both boxes, so the member
    // pointers must be set by then.
    RunCreateHandler();
}

void TFmAdoEditor::FormCreate()
{
    UpdateSourceControls();
}

void TFmAdoEditor::RadioButton1Click()
{
    UpdateSourceControls();
}

void TFmAdoEditor::UpdateSourceControls()
{
    const bool useFile = RadioButton1->isChecked();
    const auto setState = [](QLineEdit* edit, QPushButton* button, bool on) {
        edit->setEnabled(on);
        button->setEnabled(on);
        // The colours come from the application's palette, not from the box's own, because an
        // earlier call has already overwritten the box's Base. Once greyed, a box that read its
        // own Base would stay grey after being enabled again.
        const QPalette standard = QApplication::palette(edit);
        QPalette p = edit->palette();
        p.setColor(QPalette::Base, standard.color(QPalette::Active, on ? QPalette::Base : QPalette::Button));
        p.setColor(QPalette::Disabled, QPalette::Base, p.color(QPalette::Active, QPalette::Base));
        edit->setPalette(p);
    };
    setState(Edit1, Button1, useFile);
    setState(Edit2, Button2, !useFile);
}

QString TFmAdoEditor::ConnectionString() const
{
    return Edit2->ConnectionString();
}

void TFmAdoEditor::SetConnection(const QString& connection)
{
    // Only the box of the form in use is filled; the other keeps what it had.
    const TAdoConnectionText text = SplitAdoConnection(connection);
    if (text.UseFile) {
        Edit1->setText(text.FileName);
        RadioButton1->setChecked(true);
    } else {
        Edit2->SetConnectionString(text.ConnectionString);
        RadioButton2->setChecked(true);
    }
    // Needed although toggled is connected: setChecked(true) on a button that is already checked
    // emits nothing.
    UpdateSourceControls();
}

QString TFmAdoEditor::GetConnection() const
{
    TAdoConnectionText text;
    text.UseFile = RadioButton1->isChecked();
    text.FileName = Edit1->text();
    // Edit2->text() would put the mask into the stored connection in place of the password.
    text.ConnectionString = ConnectionString();
    return JoinAdoConnection(text);
}

void TFmAdoEditor::Button1Click()
{
    // A cancelled chooser returns the path passed in, so the box then keeps its text.
    Edit1->setText(PromptDataLinkFile(this, Edit1->text()));
}

void TFmAdoEditor::Button2Click()
{
    // The ODBC editor receives the real string, since the masked text of the box would give it a
    // wrong password.
    Edit2->SetConnectionString(EditOdbcConnectionString(ConnectionString()));
}

bool TFmAdoEditor::OkBtnClick()
{
    // Only the checked choice is tested, and only for being empty: with RadioButton1 checked and
    // Edit1 filled, an empty Edit2 does not stop the dialog from closing. Returning false through
    // CanAccept keeps it open, with the focus in the box to fill.
    QLineEdit* edit = RadioButton1->isChecked() ? Edit1 : Edit2;
    if (!edit->text().isEmpty())
        return true;
    ShowMsgBox(Format(SPropertyRequired, SWordConnectionName), mbWarning);
    edit->setFocus();
    return false;
}

QVariantMap TFmAdoEditor::ModalValues() const
{
    // What the dialog shows: the string with its password masked.
    return {{QStringLiteral("UseFile"), RadioButton1->isChecked()},
            {QStringLiteral("FileName"), Edit1->text()},
            {QStringLiteral("ConnectionString"), Edit2->text()}};
}

void TFmAdoEditor::TakeModalValues(const QVariantMap& values)
{
    // The chosen button is checked rather than the other one unchecked, because Qt ignores
    // setChecked(false) on the checked button of an exclusive group. A key absent from the map
    // leaves its control as it is.
    if (values.contains(QStringLiteral("UseFile")))
        (values.value(QStringLiteral("UseFile")).toBool() ? RadioButton1 : RadioButton2)->setChecked(true);
    if (values.contains(QStringLiteral("FileName")))
        Edit1->setText(values.value(QStringLiteral("FileName")).toString());
    // Typed into the box, so a masked password still stands for the stored one.
    if (values.contains(QStringLiteral("ConnectionString")))
        Edit2->setText(values.value(QStringLiteral("ConnectionString")).toString());
}

QString EditAdoConnectionString(const QString& connectionString)
{
    TFmAdoEditor editor;
    editor.SetConnection(connectionString);
    // The editor lives on the stack until this function returns, so its boxes can still be read
    // after the dialog has closed.
    return editor.ShowModal() == QDialog::Accepted ? editor.GetConnection() : QString();
}
