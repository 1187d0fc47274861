#pragma once
#include "desktop/shell/BaseForm.h"

class QPushButton;
class QLabel;
class QFrame;

// The product name lies engraved in a dialog's bottom band: a white copy one pixel
// lower right.
void EngraveLabel(QLabel* label);

// The base of every modal dialog: centred, a band at the bottom with the product
// name engraved into its line, and the Help, OK and Cancel buttons. A dialog puts its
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

private:
    QWidget* FClient;
};
