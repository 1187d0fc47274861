/*
 * Finds list rows through two tables, by kind and identity and by kind and name, and keeps the
 * keys each row was entered under, so that Forget works even if the row's text has changed since.
 */
#include "desktop/repository/explorer/ListRowIndex.h"
#include "core/repository/store/ItemNames.h"

#include <QTreeWidgetItem>

void TListRowIndex::Clear()
{
    FKeys.clear();
    FById.clear();
    FByName.clear();
}

void TListRowIndex::Remember(QTreeWidgetItem* row, bool folder, const TRepositoryId& id)
{
    Forget(row);
    const TKeys keys{folder, id, LatinUpper(row->text(0))};
    FKeys.insert(row, keys);
    // A row without identity can be found by its name only.
    if (id.IsValid())
        FById.insert({folder, id}, row);
    FByName.insert({folder, keys.Name}, row);
}

void TListRowIndex::Forget(QTreeWidgetItem* row)
{
    const auto at = FKeys.constFind(row);
    if (at == FKeys.constEnd())
        return;
    const TKeys keys = *at;
    FKeys.erase(at);
    // Another row may have taken over the same key since; its entry must survive when the older
    // row is forgotten.
    if (FById.value({keys.Folder, keys.Id}) == row)
        FById.remove({keys.Folder, keys.Id});
    if (FByName.value({keys.Folder, keys.Name}) == row)
        FByName.remove({keys.Folder, keys.Name});
}

QTreeWidgetItem* TListRowIndex::Find(bool folder, const TRepositoryId& id, const QString& name) const
{
    if (id.IsValid())
        if (QTreeWidgetItem* row = FById.value({folder, id}))
            return row;
    return name.isEmpty() ? nullptr : FByName.value({folder, LatinUpper(name)});
}
