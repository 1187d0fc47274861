#pragma once
#include "desktop/shell/Dialog.h"
#include "core/schema/connections/OdbcConnectionParts.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TConnectionStringEdit;
class TSecretEdit;

// The ODBC connection-string editor: a data source (DSN) or a driver of the unixODBC
// driver manager with server, port and database, the login and other attributes,
// put together into one string and tried with the ADO route's own connection. What
// the boxes leave alone stays in the string as the user wrote it, so OK without a
// change gives the same string; a server given beside a data source is shown, with a
// note that the string's server is the one used. The password box starts with a mask
// of fixed width that stands for the stored password until the user types another;
// the string is shown with its password masked. A string that does not parse (a
// brace never closed) is shown as it is, with a note saying why, and comes back
// unchanged.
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
    TConnectionStringEdit* ExtraEdit;
    QLineEdit* StringEdit;
    QLabel* NoteLabel;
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
    QString NoteText() const;
    QGroupBox* SourceGroup;
    QGroupBox* LoginGroup;
    QString FOriginal;              // the string the editor was started on
    TOdbcConnectionParts FBefore;   // its parts as first shown
    int FUnclosedBrace = -1;        // where it fails to parse; -1 when it parses
    QString FPassword;  // the stored password the mask stands for
};

// The editor started on connectionString: the edited string, or connectionString
// itself when the editor was cancelled.
QString EditOdbcConnectionString(const QString& connectionString);
