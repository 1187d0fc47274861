#include "web/application/WebSystemTables.h"
#include "web/application/WebConnection.h"
#include "core/common/constants/SharedConstants.h"
#include "core/common/db/TableCreation.h"
#include "core/schema/systables/UserAccounts.h"
#include "platform/data/Table.h"
#include "platform/base/Exception.h"

const QList<TSystemTableEntry>& WebSystemTables()
{
    static const QList<TSystemTableEntry> tables = {
        {SDualTable, SDualSpec, true},      {SFieldTable, SFieldSpec},     {SGroupTable, SGroupSpec},
        {SLogTable, SLogSpec},              {SOrderTable, SOrderSpec},     {SOrganTable, SOrganSpec},
        {SUserTable, SUserSpec},            {SSessionTable, SSessionSpec}, {SRecentTable, SRecentSpec},
    };
    return tables;
}

void CreateSystemTable(const QString& name, const QString& spec, bool addDualRow)
{
    const QString alias = WebDatabaseAlias();
    try {
        EnsureSystemTable(alias, name, spec, addDualRow);
    } catch (const Exception&) {
        // Another host (or the desktop program) made it between the look and the
        // creation: what was wanted is there. It also added the dual row.
        TTable table;
        table.SetDatabaseName(alias);
        table.SetTableName(name);
        if (!table.Exists())
            throw;
    }
}
