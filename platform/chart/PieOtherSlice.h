#pragma once
#include "platform/chart/ChartPersistent.h"

// The pie's slice that gathers the small ones: those below Value percent, or below
// the value Value, become one slice labelled Text.
class TPieOtherSlice : public TChartPersistent {
    Q_OBJECT
    Q_PROPERTY(ChartKit::TPieOtherStyle Style READ Style WRITE SetStyle)
    Q_PROPERTY(QString Text READ Text WRITE SetText)
    Q_PROPERTY(double Value READ Value WRITE SetValue)
public:
    using TChartPersistent::TChartPersistent;

    QM_CHART_VALUE(ChartKit::TPieOtherStyle, Style) = poNone;
    QM_CHART_VALUE(QString, Text);
    QM_CHART_VALUE(double, Value) = 0;
};
