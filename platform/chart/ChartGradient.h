/*
 * Describes a gradient by a direction and two end colours; it starts as white to yellow with
 * gdTopBottom, but with Visible off, so setting colours alone does not turn it on.
 */
#pragma once
#include "platform/chart/ChartPersistent.h"

// The chart panel's gradient background.
class TChartGradient : public TChartPersistent {
    Q_OBJECT
    Q_PROPERTY(ChartKit::TGradientDirection Direction READ Direction WRITE SetDirection)
    Q_PROPERTY(TColor EndColor READ EndColor WRITE SetEndColor)
    Q_PROPERTY(TColor StartColor READ StartColor WRITE SetStartColor)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
public:
    using TChartPersistent::TChartPersistent;

    QM_CHART_VALUE(TGradientDirection, Direction) = gdTopBottom;
    QM_CHART_VALUE(TColor, EndColor) = clYellow;
    QM_CHART_VALUE(TColor, StartColor) = clWhite;
    QM_CHART_VALUE(bool, Visible) = false;
};
