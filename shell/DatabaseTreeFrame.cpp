/*
 * Creates database tree frames through a factory installed at run time, so
 * SetDatabaseTreeFrameFactory has to run before the first CreateDatabaseTreeFrame; until then
 * creation ends in RaiseNotAvailable.
 */
#include "shell/DatabaseTreeFrame.h"
#include "shell/Frame.h"
#include "common/ui/NotAvailable.h"

namespace {
TDatabaseTreeFrameFactory& Factory()
{
    static TDatabaseTreeFrameFactory factory;
    return factory;
}
} // namespace

void SetDatabaseTreeFrameFactory(TDatabaseTreeFrameFactory factory)
{
    Factory() = std::move(factory);
}

TDatabaseTreeFrame* CreateDatabaseTreeFrame(QWidget* parent)
{
    if (!Factory())
        RaiseNotAvailable(QStringLiteral("数据库树"));
    return Factory()(parent);
}

QWidget* TDatabaseTreeFrame::HistoryWidget()
{
    return Frame();
}
