/*
 * Climbs the parent chain by recursion; a null or foreign parent ends it.
 */
#include "platform/chart/ChartPersistent.h"

void TChartPersistent::NotifyChanged()
{
    if (auto* owner = qobject_cast<TChartPersistent*>(parent()))
        owner->NotifyChanged();
}
