#pragma once
#include "platform/chart/ChartBrush.h"
#include "platform/chart/ChartPen.h"

// The shape drawn at each point of a line, area, point, arrow, Gantt or bubble
// layer. HorizSize and VertSize are half the shape's width and height; a brush of
// the automatic colour (clDefault) takes the point's colour.
class TSeriesPointer : public TChartPersistent {
    Q_OBJECT
    Q_PROPERTY(TChartBrush* Brush READ Brush CONSTANT)
    Q_PROPERTY(bool Dark3D READ Dark3D WRITE SetDark3D)
    Q_PROPERTY(bool Draw3D READ Draw3D WRITE SetDraw3D)
    Q_PROPERTY(int HorizSize READ HorizSize WRITE SetHorizSize)
    Q_PROPERTY(bool InflateMargins READ InflateMargins WRITE SetInflateMargins)
    Q_PROPERTY(TChartPen* Pen READ Pen CONSTANT)
    Q_PROPERTY(ChartKit::TSeriesPointerStyle Style READ Style WRITE SetStyle)
    Q_PROPERTY(int VertSize READ VertSize WRITE SetVertSize)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
public:
    explicit TSeriesPointer(QObject* parent = nullptr)
        : TChartPersistent(parent), FBrush(new TChartBrush(this, clDefault)), FPen(new TChartPen(this)) {}
    TChartBrush* Brush() const { return FBrush; }
    TChartPen* Pen() const { return FPen; }

    QM_CHART_VALUE(bool, Dark3D) = true;
    QM_CHART_VALUE(bool, Draw3D) = true;
    QM_CHART_VALUE(int, HorizSize) = 4;
    QM_CHART_VALUE(bool, InflateMargins) = true;
    QM_CHART_VALUE(ChartKit::TSeriesPointerStyle, Style) = psRectangle;
    QM_CHART_VALUE(int, VertSize) = 4;
    QM_CHART_VALUE(bool, Visible) = true;

private:
    TChartBrush* FBrush;
    TChartPen* FPen;
};
