/*
 * Holds one program-wide function that opens the filter dialog; EditDataSetFilter calls it, or
 * reports the feature as not available while none is installed.
 */
#include "desktop/common/ui/DataSetFilter.h"
#include "core/common/NotAvailable.h"

namespace {
TDataSetFilterEditor& Installed()
{
    static TDataSetFilterEditor editor;
    return editor;
}
}  // namespace

void SetDataSetFilterEditor(TDataSetFilterEditor editor)
{
    Installed() = std::move(editor);
}

void EditDataSetFilter(TDataSet* dataset)
{
    if (!Installed())
        RaiseNotAvailable(QStringLiteral("筛选"));
    Installed()(dataset);
}
