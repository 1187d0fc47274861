/*
 * Asks for a user name and password in a modal dialog and hands them back through references when
 * it is accepted. The dialog's create handler reads a remembered user name from the options, and
 * its destructor writes the name back. One entry point starts from exactly the given texts; the
 * other also publishes the dialog in FmLogin while it is shown.
 */
#include "desktop/shell/Login.h"
#include "core/common/settings/OptionSet.h"
#include "desktop/common/ui/ListHelpers.h"
#include "platform/base/Exception.h"
#include "ui_Login.h"

#include <QScopeGuard>

#include <QLineEdit>
#include <QStyle>

TFmLogin* FmLogin = nullptr;

namespace {
const QString DB = QStringLiteral("DB");
}

TFmLogin::TFmLogin(QWidget* parent) : TFmDialog(parent)
{
    setObjectName(QStringLiteral("FmLogin"));
    setWindowTitle(QStringLiteral("登录"));
    Ui::TFmLogin ui;
    ui.setupUi(ClientArea());
    UserEdit = ui.UserEdit;
    PassWordEdit = ui.PassWordEdit;
    ui.Image1->setPixmap(style()->standardIcon(QStyle::SP_DialogApplyButton).pixmap(40, 40));
    setTabOrder(UserEdit, PassWordEdit);
    setTabOrder(PassWordEdit, OkBtn);
    setTabOrder(OkBtn, CancelBtn);
    RunCreateHandler();
}

TFmLogin::~TFmLogin()
{
    // The edits are child widgets and still exist here; the base destructors delete them later.
    FormDestroy();
}

void TFmLogin::FormCreate()
{
    if (ReadOptionInteger(DB, QStringLiteral("SaveUser"), 0) != 0)
        UserEdit->setText(ReadOptionString(DB, QStringLiteral("UserName"), QString()));
}

// A filled-in user name leaves the password to type, so the focus starts there.
void TFmLogin::FormShow()
{
    (UserEdit->text().isEmpty() ? UserEdit : PassWordEdit)->setFocus();
}

void TFmLogin::FormDestroy()
{
    // The user name is remembered only for a user who asked for it; the password
    // is never written anywhere.
    if (ReadOptionInteger(DB, QStringLiteral("SaveUser"), 0) != 0 && OptionSet) {
        // This runs from the destructor, where an escaping exception would end the program.
        try {
            OptionSet->WriteString(DB, QStringLiteral("UserName"), UserEdit->text());
        } catch (const Exception&) {
            // The dialog is going: a settings file that cannot take the name (said
            // when it was read) only leaves it unremembered.
        }
    }
}

void TFmLogin::showEvent(QShowEvent* event)
{
    TFmDialog::showEvent(event);
    FormShow();
}

QString TFmLogin::GetUserName() const
{
    return UserEdit->text();
}

QString TFmLogin::GetPassword() const
{
    return PassWordEdit->text();
}

void TFmLogin::SetUserName(const QString& text)
{
    UserEdit->setText(text);
}

void TFmLogin::SetPassword(const QString& text)
{
    PassWordEdit->setText(text);
}

QVariantMap TFmLogin::ModalValues() const
{
    // The password is left out of what is reported, although TakeModalValues accepts one.
    return {{QStringLiteral("UserName"), UserEdit->text()}};
}

void TFmLogin::TakeModalValues(const QVariantMap& values)
{
    if (values.contains(QStringLiteral("UserName")))
        UserEdit->setText(values.value(QStringLiteral("UserName")).toString());
    if (values.contains(QStringLiteral("Password")))
        PassWordEdit->setText(values.value(QStringLiteral("Password")).toString());
}

bool ShowLoginDialog(QString& user, QString& password)
{
    TFmLogin dialog;
    // Empty texts are set too, replacing a user name filled in by FormCreate.
    dialog.SetUserName(user);
    dialog.SetPassword(password);
    if (dialog.ShowModal() != QDialog::Accepted)
        return false;
    user = dialog.GetUserName();
    password = dialog.GetPassword();
    return true;
}

bool TLoginDialogPrompt::ShowLoginDialog(const QString& captionSuffix, QString& user, QString& password)
{
    TFmLogin dialog;
    SetCaptionSuffix(&dialog, captionSuffix);
    // An empty name is not set, so one filled in by FormCreate stays.
    if (!user.isEmpty())
        dialog.SetUserName(user);
    if (!password.isEmpty())
        dialog.SetPassword(password);
    FmLogin = &dialog;
    // Declared after dialog, the guard runs before the dialog's destructor, also on Cancel or an
    // exception, so FmLogin is cleared while the dialog still exists.
    const auto clear = qScopeGuard([] { FmLogin = nullptr; });
    if (dialog.ShowModal() != QDialog::Accepted)
        return false;
    user = dialog.GetUserName();
    password = dialog.GetPassword();
    return true;
}
