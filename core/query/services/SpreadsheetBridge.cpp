#include "core/query/services/SpreadsheetBridge.h"
#include "core/common/NotAvailable.h"

#include <atomic>

namespace {

// Installed once at start-up and read by every run, on any thread (the web
// extension runs documents on its worker threads): the pointer is atomic and
// read once per call.
std::atomic<TSpreadsheetBridge*> installedBridge = nullptr;

TSpreadsheetBridge& Bridge()
{
    TSpreadsheetBridge* bridge = installedBridge.load();
    if (!bridge)
        RaiseNotAvailable(QStringLiteral("Excel参数表和Excel输出"));
    return *bridge;
}

} // namespace

void SetSpreadsheetBridge(TSpreadsheetBridge* bridge)
{
    installedBridge = bridge;
}

std::unique_ptr<TParamSheet> OpenParamSheet(const QString& workbookPath)
{
    return Bridge().OpenParamSheet(workbookPath);
}

void ExportToExcel(TParseQuery& query)
{
    Bridge().ExportToExcel(query);
}

void FinishSpreadsheetBatch()
{
    if (TSpreadsheetBridge* bridge = installedBridge.load())
        bridge->FinishBatch();
}

void DiscardSpreadsheetBatch() noexcept
{
    if (TSpreadsheetBridge* bridge = installedBridge.load())
        bridge->DiscardBatch();
}
