#pragma once
#include "platform/chart/CustomSeries.h"

// 线图: points joined by a line (a ribbon in 3D), pointers hidden by default.
class TLineSeries : public TCustomSeries {
    Q_OBJECT
    Q_PROPERTY(bool Dark3D READ Dark3D WRITE SetDark3D)
    Q_PROPERTY(bool InvertedStairs READ InvertedStairs WRITE SetInvertedStairs)
    Q_PROPERTY(TChartBrush* LineBrush READ LineBrush CONSTANT)
    Q_PROPERTY(TChartPen* LinePen READ LinePen CONSTANT)
    Q_PROPERTY(TSeriesPointer* Pointer READ Pointer CONSTANT)
    Q_PROPERTY(bool Stairs READ Stairs WRITE SetStairs)
public:
    Q_INVOKABLE explicit TLineSeries(QObject* parent = nullptr) : TCustomSeries(parent) { Pointer()->SetVisible(false); }
    bool DrawsLines() const override { return true; }
};
