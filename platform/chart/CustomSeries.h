#pragma once
#include "platform/chart/ChartBrush.h"
#include "platform/chart/ChartPen.h"
#include "platform/chart/ChartSeries.h"
#include "platform/chart/SeriesPointer.h"

// The layers drawn as points joined by lines (line, area, point, arrow, Gantt,
// bubble). Each kind publishes the parts it uses; the parts live here.
class TCustomSeries : public TChartSeries {
    Q_OBJECT
public:
    explicit TCustomSeries(QObject* parent = nullptr);
    TSeriesPointer* Pointer() const { return FPointer; }
    TChartPen* LinePen() const { return FLinePen; }
    TChartBrush* LineBrush() const { return FLineBrush; }
    TChartBrush* AreaBrush() const { return FAreaBrush; }
    TChartPen* AreaLinesPen() const { return FAreaLinesPen; }
    // Whether the points are joined by lines, and the area under them filled.
    virtual bool DrawsLines() const { return false; }
    virtual bool DrawsArea() const { return false; }

    QM_CHART_VALUE(bool, Dark3D) = true;
    QM_CHART_VALUE(bool, InvertedStairs) = false;
    QM_CHART_VALUE(ChartKit::TMultiArea, MultiArea) = maNone;
    QM_CHART_VALUE(bool, Stairs) = false;

private:
    TSeriesPointer* FPointer;
    TChartPen* FLinePen;
    TChartBrush* FLineBrush;
    TChartBrush* FAreaBrush;
    TChartPen* FAreaLinesPen;
};
