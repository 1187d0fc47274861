/*
 * Forwards the list-order dialog to the installed services object, which is only borrowed, and
 * raises an Exception while there is none.
 */
#include "common/db/DataWindowServices.h"
#include "platform/ui/Exception.h"

namespace {
TDataWindowServices* installedServices = nullptr;
}

void SetDataWindowServices(TDataWindowServices* services)
{
    installedServices = services;
}

bool EditListOrder(QStringList& items)
{
    if (!installedServices)
        throw Exception(QStringLiteral("排序编辑功能尚未提供."));
    return installedServices->EditListOrder(items);
}
