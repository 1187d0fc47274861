#pragma once
#include "desktop/shell/Dialog.h"

class QComboBox;
class QLineEdit;

// Asks for the driver and the name of a new dbExpress connection.
class TFmNewSQLConnection : public TFmDialog {
    Q_OBJECT
public:
    explicit TFmNewSQLConnection(QWidget* parent = nullptr);

    QComboBox* DriverCombo;
    QLineEdit* ConnectionNameEdit;

    Q_INVOKABLE void FormCreate();
    // Whether the entered name may close the dialog; says why not.
    Q_INVOKABLE bool OkBtnClick();

protected:
    QString ModalKind() const override { return QStringLiteral("NewSQLConnection"); }
    QVariantMap ModalValues() const override;
    void TakeModalValues(const QVariantMap& values) override;
    bool CanAccept() override { return OkBtnClick(); }
};

// The dialog with driverName chosen (the first driver when it is not installed). OK
// hands back the chosen driver and the entered name and returns true.
bool ShowNewSQLConnectionDialog(QString& driverName, QString& connectionName);
