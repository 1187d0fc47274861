/*
 * Passes date and time picking on to one installed function and raises an error while none is
 * installed.
 */
#include "dataviews/gridframe/DateTimePicking.h"
#include "common/ui/NotAvailable.h"
#include "platform/data/Field.h"

namespace {
TDateTimePicker& InstalledPicker()
{
    // Built on first use, so it exists whichever of the functions runs first.
    static TDateTimePicker picker;
    return picker;
}
}  // namespace

void SetDateTimePicker(TDateTimePicker picker)
{
    InstalledPicker() = std::move(picker);
}

bool PickDateTime(QDateTime& value, int kind)
{
    if (!InstalledPicker())
        RaiseNotAvailable(QStringLiteral("日期时间选择"));
    return InstalledPicker()(value, kind);
}

int DateTimeKindOf(const TField* field)
{
    switch (field->DataType()) {
    case ftDate: return 0;
    case ftTime: return 1;
    default: return 2;
    }
}
