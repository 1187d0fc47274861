/*
 * Runs the table designer over the active window, with the table's name or "新建" as caption suffix,
 * and returns the result code of Execute.
 */
#include "desktop/schema/designer/EditTableStructure.h"
#include "desktop/schema/designer/TableProperty.h"
#include "desktop/common/ui/ListHelpers.h"
#include "platform/data/Table.h"
#include <QApplication>
#include <memory>

int EditTableStructure(TTable* table)
{
    auto dialog = std::make_unique<TFmTableProperty>(QApplication::activeWindow());
    SetCaptionSuffix(dialog.get(), table->TableName().isEmpty() ? QStringLiteral("新建") : table->TableName());
    return dialog->Execute(table);
}
