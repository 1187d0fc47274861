#pragma once
#include "desktop/shell/Dialog.h"

class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TConnectionStringEdit;

// The ADO connection of a database: a data-link file or an ODBC connection string,
// each with a "..." button (a file chooser; the ODBC connection-string editor). The
// string is shown with its password masked, also while one is typed; the masked
// password stands for the stored one until the user types another.
class TFmAdoEditor : public TFmDialog {
    Q_OBJECT
public:
    explicit TFmAdoEditor(QWidget* parent = nullptr);

    QGroupBox* GroupBox1;
    QRadioButton* RadioButton1;
    QLineEdit* Edit1;
    QPushButton* Button1;
    QRadioButton* RadioButton2;
    TConnectionStringEdit* Edit2;
    QPushButton* Button2;

    // Shows a stored connection (either form).
    void SetConnection(const QString& connection);
    // The connection in its stored form, with the real password.
    QString GetConnection() const;
    // The connection string behind Edit2, with the real password.
    QString ConnectionString() const;

    Q_INVOKABLE void FormCreate();
    Q_INVOKABLE void RadioButton1Click();
    Q_INVOKABLE void Button1Click();
    Q_INVOKABLE void Button2Click();
    // Whether the checked choice is filled in; says why not.
    Q_INVOKABLE bool OkBtnClick();
    void UpdateSourceControls();

protected:
    QString ModalKind() const override { return QStringLiteral("AdoEditor"); }
    QVariantMap ModalValues() const override;
    void TakeModalValues(const QVariantMap& values) override;
    bool CanAccept() override { return OkBtnClick(); }
};

// Edits an ADO connection in the modal editor: the edited connection, or "" when the
// dialog was cancelled.
QString EditAdoConnectionString(const QString& connectionString);
