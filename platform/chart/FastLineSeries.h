#pragma once
#include "platform/chart/ChartPen.h"
#include "platform/chart/ChartSeries.h"

// 快速线图: a plain line through the points, drawn with LinePen in the layer's
// colour, for many points.
class TFastLineSeries : public TChartSeries {
    Q_OBJECT
    Q_PROPERTY(TChartPen* LinePen READ LinePen CONSTANT)
public:
    Q_INVOKABLE explicit TFastLineSeries(QObject* parent = nullptr)
        : TChartSeries(parent), FLinePen(new TChartPen(this)) {}
    TChartPen* LinePen() const { return FLinePen; }

private:
    TChartPen* FLinePen;
};
