/*
 * Edits one row in a dialog made for this call alone; a null item returns false without showing
 * anything.
 */
#include "forms/propertyeditor/EditItemProperties.h"
#include "forms/propertyeditor/DataEditor.h"
#include <QApplication>
#include <memory>

bool EditItemProperties(QTreeWidgetItem* item, const TColumnEditFlags* columnFlags, const QString& caption)
{
    if (!item)
        return false;
    auto dialog = std::make_unique<TFmDataEditor>(QApplication::activeWindow());
    return dialog->Execute(item, columnFlags, caption);
}
