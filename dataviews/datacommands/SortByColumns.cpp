/*
 * Orders a table by columns the user picks. The current index field names are turned into display
 * labels for the dialog, and the labels picked are turned back into field names afterwards.
 */
#include "dataviews/datacommands/SortByColumns.h"
#include "common/db/FieldMappings.h"
#include "common/ui/TaskScope.h"
#include "forms/propertyeditor/ChooserDialogs.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"

bool CanSortByColumns(const TDataSet* dataset)
{
    return qobject_cast<const TTable*>(dataset) != nullptr;
}

void SortDataSetByColumns(TDataSet* dataset)
{
    auto* table = qobject_cast<TTable*>(dataset);
    if (!table)
        return;
    QStringList available = ListFieldNames(table, true, true);
    QStringList chosen;
    for (const QString& name : table->IndexFieldNames().split(u';', Qt::SkipEmptyParts))
        if (const TField* field = table->FindField(name.trimmed()))
            chosen << field->DisplayLabel();
    // A column already in the order must not be offered a second time.
    for (const QString& label : std::as_const(chosen))
        available.removeAll(label);
    if (!ChooseListItems(chosen, available, QStringLiteral("排序列"), false))
        return;
    TTaskScope task(QStringLiteral("处理中..."));
    QStringList names;
    for (const QString& label : std::as_const(chosen))
        if (const TField* field = FieldByLabelOrName(table, label))
            names << field->FieldName();
    // The order of the labels picked becomes the order of the index fields, joined as "A;B".
    table->SetIndexFieldNames(names.join(u';'));
}
