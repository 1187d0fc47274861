#pragma once
#include "desktop/shell/Dialog.h"

#include <QHash>
#include <QVariant>
#include <functional>

class QLineEdit;
class QPushButton;
class QTabWidget;

// The options dialog. It knows no list of keys: every control that stands for a key
// is named section + "_" + key, and the options steps fill and store the controls
// by their names and kinds. A control whose key is absent from the file shows what
// that key's readers would take, so confirming an untouched dialog changes nothing.
class TFmOptioner : public TFmDialog {
    Q_OBJECT
public:
    explicit TFmOptioner(QWidget* parent = nullptr);

    QTabWidget* PageControl1;

    // The hidden edit that holds the value of a font or colour button: the button's
    // name without its first four characters, looked up by exact name; or none.
    QLineEdit* FindValueEdit(const QObject* button) const;
    void ChooseFont(QLineEdit* edit);
    void ChooseColor(QLineEdit* edit);

    // The three font buttons share the first handler, the three colour buttons the
    // second; the sender tells them apart.
    Q_INVOKABLE void Btn_View_TableFontClick();
    Q_INVOKABLE void Btn_View_TableColorClick();
    Q_INVOKABLE void ResetFontBtnClick();
    Q_INVOKABLE void ResetColorBtnClick();

    // Shows the values of the hidden font and colour edits beside their buttons.
    void UpdateValueViews();

    // Controls loaded from a value they cannot show (out of their range): the value
    // each showed after loading. OK leaves such a key as it is in the file unless
    // the user changed its control.
    QHash<QString, QVariant> KeptValues;

    // Stores the controls when OK finds them valid; what it raises is shown and
    // keeps the dialog open.
    std::function<void()> StoreValues;

protected:
    QVariantMap ModalValues() const override;
    void TakeModalValues(const QVariantMap& values) override;
    bool CanAccept() override;

private:
    void SetInitialStates();
    void ChooseFontFor(QObject* button);
    void ChooseColorFor(QObject* button);
};
