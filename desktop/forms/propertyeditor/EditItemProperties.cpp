/*
 * Runs a fresh property dialog over the active window for each call, for a list row or a dataset
 * record, and hands back what its Execute returns.
 */
#include "desktop/forms/propertyeditor/EditItemProperties.h"
#include "desktop/forms/propertyeditor/DataEditor.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"
#include <QApplication>
#include <memory>

bool EditItemProperties(QTreeWidgetItem* item, const TColumnEditFlags* columnFlags, const QString& caption)
{
    if (!item)
        return false;
    // Owned by this function, so the dialog is destroyed on return even when Execute throws.
    auto dialog = std::make_unique<TFmDataEditor>(QApplication::activeWindow());
    return dialog->Execute(item, columnFlags, caption);
}

bool EditItemProperties(TDataSource* source, const TColumnEditFlags* columnFlags, const QString& caption)
{
    if (!source || !source->DataSet() || !source->DataSet()->Active())
        return false;
    auto dialog = std::make_unique<TFmDataEditor>(QApplication::activeWindow());
    return dialog->Execute(source, columnFlags, caption);
}
