#pragma once
#include "shell/BaseForm.h"

class QPushButton;
class QLabel;
class QFrame;

// The base of every modal dialog: centred, a band at the bottom with the engraved
// product name above a line, and the Help, OK and Cancel buttons. A dialog puts its
// own controls into ClientArea(). Help shows the dialog's help topic.
class TFmDialog : public TFmBaseForm {
    Q_OBJECT
public:
    explicit TFmDialog(QWidget* parent = nullptr);

    QWidget* ClientArea() const { return FClient; }
    QPushButton* HelpBtn;
    QPushButton* OkBtn;
    QPushButton* CancelBtn;
    QLabel* Label2;
    QFrame* Bevel1;

    Q_INVOKABLE void HelpBtnClick();

    // Shows the dialog modally; the modal seam answers first when one is installed.
    // Returns QDialog::Accepted or QDialog::Rejected.
    int ShowModal();

protected:
    // The seam's question kind ("Dialog" by default) and what the dialog starts with.
    virtual QString ModalKind() const { return QStringLiteral("Dialog"); }
    virtual QVariantMap ModalValues() const { return {}; }
    // Takes the seam's answer into the controls.
    virtual void TakeModalValues(const QVariantMap& values) { Q_UNUSED(values); }
    // Whether OK may close the dialog; a dialog that refuses says why itself.
    virtual bool CanAccept() { return true; }

private:
    QWidget* FClient;
};
