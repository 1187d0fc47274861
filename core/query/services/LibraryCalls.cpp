#include "core/query/services/LibraryCalls.h"
#include "core/common/NotAvailable.h"

namespace {
TLibraryCalls* installedCalls = nullptr;
}

void SetLibraryCalls(TLibraryCalls* calls)
{
    installedCalls = calls;
}

void CallLibraryStep(TParseQuery& query, const QString& name, const QString& library, const QString& function,
                     const QString& prototype)
{
    if (!installedCalls)
        RaiseNotAvailable(QStringLiteral("外部函数调用"));
    installedCalls->CallLibraryStep(query, name, library, function, prototype);
}
