#pragma once
#include "platform/chart/PointSeries.h"

// 冒泡图: a circle at each point whose radius is the point's radius value, in the
// units of the vertical axis.
class TBubbleSeries : public TPointSeries {
    Q_OBJECT
    Q_PROPERTY(TChartValueList* RadiusValues READ RadiusValues CONSTANT)
    Q_PROPERTY(bool Squared READ Squared WRITE SetSquared)
public:
    Q_INVOKABLE explicit TBubbleSeries(QObject* parent = nullptr);
    TChartValueList* RadiusValues() const { return FRadiusValues; }

    QM_CHART_VALUE(bool, Squared) = true;

private:
    TChartValueList* FRadiusValues;
};
