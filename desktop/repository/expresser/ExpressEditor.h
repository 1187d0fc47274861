#pragma once
#include "desktop/shell/Dialog.h"

class TFmExpresser;

// The modal "表达式生成器": the expression editor frame with OK and Cancel.
class TFmExpressEditor : public TFmDialog {
    Q_OBJECT
public:
    explicit TFmExpressEditor(QWidget* parent = nullptr);
    QString GetText() const;
    void SetText(const QString& text);
    TFmExpresser* FmExpresser1;

protected:
    QVariantMap ModalValues() const override;
    void TakeModalValues(const QVariantMap& values) override;
};

// Runs the dialog over text: on OK text becomes the edited text and the result is
// true; otherwise text stays as it was. A caption suffix is shown as " - [suffix]".
bool RunExpressEditor(QString& text, const QString& captionSuffix);

// Installs the dialog for every expression button of the program (EditExpressionText).
void InstallExpressEditor();
