/*
 * Forwards requests to edit an expression to the one installed dialog, and raises the
 * not-available error while none is installed.
 */
#include "desktop/forms/propertyeditor/ChooserDialogs.h"
#include "core/common/NotAvailable.h"

namespace {
TExpressionDialog* Expression = nullptr;
}

void SetExpressionDialog(TExpressionDialog* dialog)
{
    Expression = dialog;
}

bool EditExpressionText(QString& text, const QString& caption)
{
    if (!Expression)
        RaiseNotAvailable(QStringLiteral("表达式编辑器"));
    return Expression->EditExpressionText(text, caption);
}
