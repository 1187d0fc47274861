#include "core/common/db/DataWindowServices.h"
#include "platform/base/Exception.h"

namespace {
TDataWindowServices* installedServices = nullptr;
}

void SetDataWindowServices(TDataWindowServices* services)
{
    installedServices = services;
}

bool EditListOrder(TStringItems& items)
{
    // The program installs the order dialog as it starts; only a program built
    // without the data windows can get here.
    if (!installedServices)
        throw Exception(QStringLiteral("排序编辑器没有安装."));
    return installedServices->EditListOrder(items);
}
