/*
 * Keeps the installed tree factory and calls it on request; without one, creation raises an error
 * instead of calling an empty function.
 */
#include "desktop/shell/DatabaseTreeFrame.h"
#include "desktop/shell/Frame.h"
#include "core/common/NotAvailable.h"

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
    // Frame.h is included for this conversion from TFrame to QWidget.
    return Frame();
}
