#pragma once
#include "desktop/shell/Dialog.h"

class QComboBox;
class QLabel;

// The choice of the task database: the database whose scheduled tasks this machine
// runs. The dialog only chooses; the command writes the settings and reloads the
// task list. OK needs a chosen database.
class TFmRefreshTask : public TFmDialog {
    Q_OBJECT
public:
    explicit TFmRefreshTask(QWidget* parent = nullptr);

    QLabel* Label3;
    QLabel* Label4;
    QComboBox* ComboBox1;

    // The chosen database, or empty.
    QString SelectedDatabase() const;

    Q_INVOKABLE void FormCreate();

protected:
    QString ModalKind() const override { return QStringLiteral("RefreshTask"); }
    QVariantMap ModalValues() const override;
    void TakeModalValues(const QVariantMap& values) override;
    bool CanAccept() override;

private:
    void UpdateOk();
};
