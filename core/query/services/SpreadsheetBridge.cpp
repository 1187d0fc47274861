#include "core/query/services/SpreadsheetBridge.h"
#include "core/common/NotAvailable.h"

namespace {

TSpreadsheetBridge* installedBridge = nullptr;

TSpreadsheetBridge& Bridge()
{
    if (!installedBridge)
        RaiseNotAvailable(QStringLiteral("Excel参数表和Excel输出"));
    return *installedBridge;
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
    if (installedBridge)
        installedBridge->FinishBatch();
}

void DiscardSpreadsheetBatch() noexcept
{
    if (installedBridge)
        installedBridge->DiscardBatch();
}
