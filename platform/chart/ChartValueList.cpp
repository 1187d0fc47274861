/*
 * Stores a list's field name and has the owning layer reread its points before notifying.
 */
#include "platform/chart/ChartValueList.h"

#include "platform/chart/ChartSeries.h"

void TChartValueList::SetValueSource(const QString& field)
{
    if (FValueSource == field)
        return;
    FValueSource = field;
    if (auto* series = qobject_cast<TChartSeries*>(parent()))
        series->FieldsChanged();
    NotifyChanged();
}
