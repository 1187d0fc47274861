#pragma once
#include "desktop/shell/Dialog.h"
#include "core/common/db/LoginPrompt.h"

class QLineEdit;

// The dialog that asks for the user name and password of a database. It offers the
// user name typed last when [DB] SaveUser is set, and remembers it only then.
class TFmLogin : public TFmDialog {
    Q_OBJECT
public:
    explicit TFmLogin(QWidget* parent = nullptr);
    ~TFmLogin() override;

    QString GetUserName() const;
    QString GetPassword() const;
    void SetUserName(const QString& text);
    void SetPassword(const QString& text);

    QLineEdit* UserEdit;
    QLineEdit* PassWordEdit;

    Q_INVOKABLE void FormCreate();
    Q_INVOKABLE void FormShow();
    Q_INVOKABLE void FormDestroy();

protected:
    void showEvent(QShowEvent* event) override;
    QString ModalKind() const override { return QStringLiteral("Login"); }
    QVariantMap ModalValues() const override;
    void TakeModalValues(const QVariantMap& values) override;
};

// The global dialog while the database layer shows it for a connection.
extern TFmLogin* FmLogin;

// Asks for a user name and password, starting with the given ones (also empty
// ones). OK writes them back and returns true; Cancel leaves them.
bool ShowLoginDialog(QString& user, QString& password);

// The database layer's login prompt: the dialog captioned with the database's name,
// starting with the saved user name and password where they are not empty. The main
// window installs it for its lifetime.
class TLoginDialogPrompt : public TLoginPrompt {
public:
    bool ShowLoginDialog(const QString& captionSuffix, QString& user, QString& password) override;
};
