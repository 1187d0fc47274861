/*
 * Parses the specification and hands the first index with option 0, its name trimmed, to the key
 * upgrade; without such an index nothing happens.
 */
#include "core/common/db/SystemTableKeys.h"
#include "core/common/db/TableSpecString.h"
#include "platform/data/PrimaryIndexUpgrade.h"

void GiveSystemTableItsKey(TCustomConnection* database, const QString& table, const QString& spec)
{
    for (const TTableSpecIndex& index : ParseTableSpecParts(SplitTableSpecString(spec)).Indexes) {
        if (index.Option == 0) {
            MakeUniqueIndexThePrimaryKey(database, table, index.Name.trimmed());
            return;
        }
    }
}
