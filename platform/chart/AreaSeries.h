/*
 * An area series built on TCustomSeries: the two overrides answer that both the line and the area
 * are drawn, and the properties expose accessors that the base class supplies.
 */
#pragma once
#include "platform/chart/CustomSeries.h"

// 区域图: the area between the line and the axis, filled.
class TAreaSeries : public TCustomSeries {
    Q_OBJECT
    Q_PROPERTY(TChartBrush* AreaBrush READ AreaBrush CONSTANT)
    Q_PROPERTY(TChartPen* AreaLinesPen READ AreaLinesPen CONSTANT)
    Q_PROPERTY(bool Dark3D READ Dark3D WRITE SetDark3D)
    Q_PROPERTY(bool InvertedStairs READ InvertedStairs WRITE SetInvertedStairs)
    Q_PROPERTY(TChartPen* LinePen READ LinePen CONSTANT)
    Q_PROPERTY(ChartKit::TMultiArea MultiArea READ MultiArea WRITE SetMultiArea)
    Q_PROPERTY(TSeriesPointer* Pointer READ Pointer CONSTANT)
    Q_PROPERTY(bool Stairs READ Stairs WRITE SetStairs)
public:
    // The pointer belongs to the base class, so it can be hidden only once the base constructor
    // has run.
    Q_INVOKABLE explicit TAreaSeries(QObject* parent = nullptr) : TCustomSeries(parent) { Pointer()->SetVisible(false); }
    bool DrawsLines() const override { return true; }
    bool DrawsArea() const override { return true; }
};
