#pragma once
#include "desktop/shell/BaseForm.h"

class QLabel;
class QToolButton;

// The borderless window with the program's picture and the maker's web and mail
// addresses: shown while the program starts, and again as the about box, which
// has a close button of its own (it has no frame to carry one).
class TFmSplash : public TFmBaseForm {
    Q_OBJECT
public:
    explicit TFmSplash(QWidget* parent = nullptr);

    QLabel* Image1;
    QLabel* Label1;
    QLabel* Label2;
    QToolButton* CloseBtn;

    Q_INVOKABLE void Image1Click();
    Q_INVOKABLE void Label1Click();
    Q_INVOKABLE void Label2Click();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};
