#pragma once
#include "desktop/shell/Dialog.h"
#include "core/schema/connections/OdbcConnectionParts.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TSecretEdit;

// The ODBC connection-string editor: a data source (DSN) or a driver of the unixODBC
// driver manager with server, port and database, the login and other attributes,
// put together into one string and tried with the ADO route's own connection. The
// password box starts with a mask of fixed width that stands for the stored password
// until the user types another; the string is shown with its password masked.
class TFmOdbcStringEditor : public TFmDialog {
    Q_OBJECT
public:
    explicit TFmOdbcStringEditor(QWidget* parent = nullptr);

    QRadioButton* DsnRadio;
    QComboBox* DsnCombo;
    QRadioButton* DriverRadio;
    QComboBox* DriverCombo;
    QLineEdit* ServerEdit;
    QLineEdit* PortEdit;
    QLineEdit* DatabaseEdit;
    QLineEdit* UserEdit;
    TSecretEdit* PasswordEdit;
    QLineEdit* ExtraEdit;
    QLineEdit* StringEdit;
    QPushButton* TestBtn;

    void SetConnectionString(const QString& connectionString);
    // The string the boxes make, with the real password.
    QString ConnectionString() const;

    Q_INVOKABLE void FormCreate();
    Q_INVOKABLE void TestBtnClick();
    // Whether a data source or a driver is named; says why not.
    Q_INVOKABLE bool OkBtnClick();

protected:
    QString ModalKind() const override { return QStringLiteral("OdbcStringEditor"); }
    QVariantMap ModalValues() const override;
    void TakeModalValues(const QVariantMap& values) override;
    bool CanAccept() override { return OkBtnClick(); }

private:
    TOdbcConnectionParts Parts() const;
    void UpdateControls();
    QString FPassword;  // the stored password the mask stands for
};

// The editor started on connectionString: the edited string, or connectionString
// itself when the editor was cancelled.
QString EditOdbcConnectionString(const QString& connectionString);
