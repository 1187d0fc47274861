/*
 * Wraps the expression frame in a modal dialog and offers it to the rest of the program.
 * RunExpressEditor fills the dialog, shows it and copies the text back on acceptance;
 * InstallExpressEditor registers an object that forwards to it.
 */
#include "desktop/repository/expresser/ExpressEditor.h"
#include "desktop/repository/expresser/Expresser.h"

#include "desktop/common/ui/ListHelpers.h"
#include "desktop/forms/propertyeditor/ChooserDialogs.h"

#include <QVBoxLayout>

TFmExpressEditor::TFmExpressEditor(QWidget* parent) : TFmDialog(parent)
{
    setObjectName(QStringLiteral("FmExpressEditor"));
    setWindowTitle(QStringLiteral("表达式生成器"));
    auto* layout = new QVBoxLayout(ClientArea());
    layout->setContentsMargins(4, 4, 4, 0);
    FmExpresser1 = new TFmExpresser(ClientArea());
    layout->addWidget(FmExpresser1);
    resize(620, 460);
    RunCreateHandler();
    // The frame's constructor does not apply the wrap and font options, so this call is what
    // brings them in.
    FmExpresser1->ApplyOptions();
}

QString TFmExpressEditor::GetText() const
{
    return FmExpresser1->GetExpressionText();
}

void TFmExpressEditor::SetText(const QString& text)
{
    FmExpresser1->SetExpressionText(text);
}

QVariantMap TFmExpressEditor::ModalValues() const
{
    return {{QStringLiteral("Text"), GetText()}};
}

void TFmExpressEditor::TakeModalValues(const QVariantMap& values)
{
    // A missing value leaves the edited text alone, while a present but empty one clears it.
    if (values.contains(QStringLiteral("Text")))
        SetText(values.value(QStringLiteral("Text")).toString());
}

bool RunExpressEditor(QString& text, const QString& captionSuffix)
{
    TFmExpressEditor dialog;
    SetCaptionSuffix(&dialog, captionSuffix);
    dialog.SetText(text);
    if (dialog.ShowModal() != QDialog::Accepted)
        return false;
    text = dialog.GetText();
    return true;
}

namespace {

class TExpressionDialogs : public TExpressionDialog {
public:
    bool EditExpressionText(QString& text, const QString& caption) override { return RunExpressEditor(text, caption); }
};

} // namespace

void InstallExpressEditor()
{
    // Static, so the registered pointer stays valid after this function returns.
    static TExpressionDialogs dialogs;
    SetExpressionDialog(&dialogs);
}
