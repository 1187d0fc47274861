/*
 * Lets the user pick and order the fields a table is sorted by. The entries show display labels
 * but carry each field's position in the dataset; after the dialog, FieldIndexesToNames uses the
 * positions to replace the labels with field names. The table is untouched until the dialog is
 * accepted.
 */
#include "desktop/common/ui/SortColumns.h"
#include "desktop/common/ui/ListChoice.h"
#include "core/common/db/TaskScope.h"
#include "core/common/UserUtil.h"
#include "core/common/SqlText.h"
#include "core/common/constants/SharedConstants.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"

void FieldIndexesToNames(const TDataSet* dataset, TStringItems& list)
{
    for (TStringItem& item : list)
        item.Text = dataset->Fields(item.Object)->FieldName();
}

void SortDataSetByColumns(TDataSet* dataset)
{
    auto* table = qobject_cast<TTable*>(dataset);
    if (!table)
        return;
    TStringItems available;
    // Hidden fields are not offered, but one already sorted by still appears among the chosen.
    for (int i = 0; i < table->FieldCount(); ++i)
        if (table->Fields(i)->Visible)
            available.append({table->Fields(i)->DisplayLabel(), i});
    TStringItems chosen;
    for (const QString& name : SplitText(table->IndexFieldNames(), QStringLiteral(";"), false)) {
        TField* field = table->FieldByName(name);
        chosen.append({field->DisplayLabel(), int(table->FieldList().indexOf(field))});
    }
    RemoveListedItems(available, chosen, false);
    if (!ChooseListItems(available, chosen, QStringLiteral("排序列"), false))
        return;
    TTaskScope task(SProcessing);
    FieldIndexesToNames(table, chosen);
    QStringList names;
    for (const TStringItem& item : std::as_const(chosen))
        names.append(item.Text);
    // Fields A and B chosen in this order give "A;B".
    table->SetIndexFieldNames(names.join(u';'));
}
