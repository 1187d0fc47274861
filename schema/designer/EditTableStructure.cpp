/*
 * Runs the table property dialog for one table, captioned with the table's name or a new-table
 * label when it has none, and hands back the dialog's result.
 */
#include "schema/designer/EditTableStructure.h"
#include "schema/designer/TableProperty.h"
#include "common/ui/ListHelpers.h"
#include "platform/data/Table.h"
#include <QApplication>
#include <memory>

int EditTableStructure(TTable* table)
{
    auto dialog = std::make_unique<TFmTableProperty>(QApplication::activeWindow());
    SetCaptionSuffix(dialog.get(), table->TableName().isEmpty() ? QStringLiteral("新建") : table->TableName());
    return dialog->Execute(table);
}
