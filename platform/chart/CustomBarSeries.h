#pragma once
#include "platform/chart/ChartBrush.h"
#include "platform/chart/ChartPen.h"
#include "platform/chart/ChartSeries.h"

// The bar layers (立方图 and 水平立方图): a bar per point from the origin to the
// value, BarWidthPercent of the space a point has, beside, over or on the bars of
// the other bar layers as MultiBar says.
class TCustomBarSeries : public TChartSeries {
    Q_OBJECT
    Q_PROPERTY(bool AutoMarkPosition READ AutoMarkPosition WRITE SetAutoMarkPosition)
    Q_PROPERTY(TChartBrush* BarBrush READ BarBrush CONSTANT)
    Q_PROPERTY(TChartPen* BarPen READ BarPen CONSTANT)
    Q_PROPERTY(ChartKit::TBarStyle BarStyle READ BarStyle WRITE SetBarStyle)
    Q_PROPERTY(int BarWidthPercent READ BarWidthPercent WRITE SetBarWidthPercent)
    Q_PROPERTY(bool Dark3D READ Dark3D WRITE SetDark3D)
    Q_PROPERTY(ChartKit::TMultiBar MultiBar READ MultiBar WRITE SetMultiBar)
    Q_PROPERTY(int OffsetPercent READ OffsetPercent WRITE SetOffsetPercent)
    Q_PROPERTY(bool SideMargins READ SideMargins WRITE SetSideMargins)
    Q_PROPERTY(bool UseYOrigin READ UseYOrigin WRITE SetUseYOrigin)
    Q_PROPERTY(double YOrigin READ YOrigin WRITE SetYOrigin)
public:
    explicit TCustomBarSeries(QObject* parent = nullptr);
    TChartBrush* BarBrush() const { return FBarBrush; }
    TChartPen* BarPen() const { return FBarPen; }
    // Bars lie along the horizontal axis (水平立方图).
    virtual bool HorizontalBars() const { return false; }

    QM_CHART_VALUE(bool, AutoMarkPosition) = true;
    QM_CHART_VALUE(ChartKit::TBarStyle, BarStyle) = bsRectangle;
    QM_CHART_VALUE(int, BarWidthPercent) = 70;
    QM_CHART_VALUE(bool, Dark3D) = true;
    QM_CHART_VALUE(ChartKit::TMultiBar, MultiBar) = mbSide;
    QM_CHART_VALUE(int, OffsetPercent) = 0;
    QM_CHART_VALUE(bool, SideMargins) = true;
    QM_CHART_VALUE(bool, UseYOrigin) = true;
    QM_CHART_VALUE(double, YOrigin) = 0;

private:
    TChartBrush* FBarBrush;
    TChartPen* FBarPen;
};
