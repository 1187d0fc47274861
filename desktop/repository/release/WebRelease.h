#pragma once
#include "desktop/shell/Dialog.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

// Publishing the web extension: the database it serves, the login it uses and the
// publishing folder of the web host. Each release writes the web configuration
// and merges the program's web folder into the publishing folder; the dialog stays
// open so that the release can be repeated.
class TFmWebRelease : public TFmDialog {
    Q_OBJECT
public:
    explicit TFmWebRelease(QWidget* parent = nullptr);

    QLabel* Label3;
    QFrame* Bevel7;
    QComboBox* ComboBox1;
    QLabel* Label4;
    QFrame* Bevel2;
    QLabel* UserLabel;
    QLineEdit* UserEdit;
    QLabel* PassLabel;
    QLineEdit* PassEdit;
    QLabel* ReleaseLabel;
    QFrame* Bevel3;
    QLineEdit* PathEdit;
    QPushButton* Button1;
    QPushButton* ReleaseBtn;

    Q_INVOKABLE void FormCreate();
    Q_INVOKABLE void Button1Click();
    Q_INVOKABLE void ReleaseBtnClick();

protected:
    QString ModalKind() const override { return QStringLiteral("WebRelease"); }
};
