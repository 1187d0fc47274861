/*
 * Passes a list choice on to the installed dialog; the overload for plain texts converts them to
 * items and back.
 */
#include "desktop/common/ui/ListChoice.h"
#include "platform/base/Exception.h"

namespace {

// Not owned, so it has to be reset before the dialog is destroyed.
TListChoiceDialog* InstalledDialog = nullptr;

// Every item gets object 0, so items of equal text are equal in both parts.
TStringItems TextItems(const QStringList& texts)
{
    TStringItems items;
    items.reserve(texts.size());
    for (const QString& text : texts)
        items.append({text, 0});
    return items;
}

} // namespace

void SetListChoiceDialog(TListChoiceDialog* dialog)
{
    InstalledDialog = dialog;
}

bool ChooseListItems(TStringItems& available, TStringItems& chosen, const QString& caption, bool sorted)
{
    // The program installs the dialog as it starts; only a program built without it
    // can get here.
    if (!InstalledDialog)
        throw Exception(QStringLiteral("列表选择对话框没有安装."));
    return InstalledDialog->ChooseListItems(available, chosen, caption, sorted);
}

bool ChooseListItems(QStringList& chosen, const QStringList& available, const QString& caption, bool sorted)
{
    // The dialog changes this copy, not the caller's list.
    TStringItems offered = TextItems(available);
    TStringItems picked = TextItems(chosen);
    // Cancel returns before chosen is touched.
    if (!ChooseListItems(offered, picked, caption, sorted))
        return false;
    chosen.clear();
    for (const TStringItem& item : std::as_const(picked))
        chosen.append(item.Text);
    return true;
}
