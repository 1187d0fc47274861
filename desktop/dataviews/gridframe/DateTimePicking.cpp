/*
 * Keeps one picker function for the whole program and passes each request on to it, so the grid
 * needs no knowledge of the dialog; installing has to come before picking.
 */
#include "desktop/dataviews/gridframe/DateTimePicking.h"
#include "platform/base/Exception.h"
#include "platform/data/Field.h"

namespace {
TDateTimePicker& InstalledPicker()
{
    // Built at first use, so installing works even during static initialisation.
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
    // Only a program built without the pickers can get here.
    if (!InstalledPicker())
        throw Exception(QStringLiteral("日期时间选择对话框没有安装."));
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
