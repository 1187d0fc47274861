/*
 * Keeps a single process-wide opener, empty until SetTableOpener fills it; OpenTableForBrowsing
 * tests it first, since calling an empty std::function would throw.
 */
#include "desktop/shell/TableOpener.h"
#include "core/common/NotAvailable.h"

namespace {
TTableOpener& Opener()
{
    static TTableOpener opener;
    return opener;
}
} // namespace

void SetTableOpener(TTableOpener opener)
{
    Opener() = std::move(opener);
}

void OpenTableForBrowsing(const QString& databaseName, const QString& tableName)
{
    if (!Opener())
        RaiseNotAvailable(QStringLiteral("打开表"));
    Opener()(databaseName, tableName);
}
