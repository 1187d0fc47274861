#include "core/query/services/LibraryCalls.h"
#include "core/common/NotAvailable.h"

#include <atomic>

namespace {
// Installed once at start-up and read by every run, on any thread (the web
// extension runs documents on its worker threads): the pointer is atomic and
// read once per call.
std::atomic<TLibraryCalls*> installedCalls = nullptr;
}

void SetLibraryCalls(TLibraryCalls* calls)
{
    installedCalls = calls;
}

void CallLibraryStep(TParseQuery& query, const QString& name, const QString& library, const QString& function,
                     const QString& prototype)
{
    TLibraryCalls* calls = installedCalls.load();
    if (!calls)
        RaiseNotAvailable(QStringLiteral("外部函数调用"));
    calls->CallLibraryStep(query, name, library, function, prototype);
}
