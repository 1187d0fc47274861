/*
 * Forwards the property editor's list and expression requests to the installed dialogs, held in
 * two file-wide pointers that start out null.
 */
#include "forms/propertyeditor/ChooserDialogs.h"
#include "common/ui/NotAvailable.h"

namespace {
TListChoiceDialog* ListChoice = nullptr;
TExpressionDialog* Expression = nullptr;
}

void SetListChoiceDialog(TListChoiceDialog* dialog)
{
    ListChoice = dialog;
}

void SetExpressionDialog(TExpressionDialog* dialog)
{
    Expression = dialog;
}

bool ChooseListItems(QStringList& chosen, const QStringList& available, const QString& caption, bool sorted)
{
    // Checked on each call, so installing or removing a dialog takes effect at the next request.
    if (!ListChoice)
        RaiseNotAvailable(QStringLiteral("列表选择对话框"));
    return ListChoice->ChooseListItems(chosen, available, caption, sorted);
}

bool EditExpressionText(QString& text, const QString& caption)
{
    if (!Expression)
        RaiseNotAvailable(QStringLiteral("表达式编辑器"));
    return Expression->EditExpressionText(text, caption);
}
