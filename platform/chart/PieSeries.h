#pragma once
#include "platform/chart/ChartPen.h"
#include "platform/chart/ChartSeries.h"
#include "platform/chart/PieOtherSlice.h"

// 饼图: a slice per point, its angle the point's share of the total. The first
// slice starts at RotationAngle degrees (counter-clockwise from three o'clock) and
// the slices follow counter-clockwise. Every point has its own colour.
class TPieSeries : public TChartSeries {
    Q_OBJECT
    Q_PROPERTY(TColor CircleBackColor READ CircleBackColor WRITE SetCircleBackColor)
    Q_PROPERTY(bool Circled READ Circled WRITE SetCircled)
    Q_PROPERTY(int CustomXRadius READ CustomXRadius WRITE SetCustomXRadius)
    Q_PROPERTY(int CustomYRadius READ CustomYRadius WRITE SetCustomYRadius)
    Q_PROPERTY(bool Dark3D READ Dark3D WRITE SetDark3D)
    Q_PROPERTY(int ExplodeBiggest READ ExplodeBiggest WRITE SetExplodeBiggest)
    Q_PROPERTY(TPieOtherSlice* OtherSlice READ OtherSlice CONSTANT)
    Q_PROPERTY(TChartPen* PiePen READ PiePen CONSTANT)
    Q_PROPERTY(TChartValueList* PieValues READ YValues CONSTANT)
    Q_PROPERTY(int RotationAngle READ RotationAngle WRITE SetRotationAngle)
    Q_PROPERTY(bool UsePatterns READ UsePatterns WRITE SetUsePatterns)
    Q_PROPERTY(TChartValueList* YValues READ YValues STORED false)
public:
    Q_INVOKABLE explicit TPieSeries(QObject* parent = nullptr);
    TPieOtherSlice* OtherSlice() const { return FOtherSlice; }
    TChartPen* PiePen() const { return FPiePen; }
    TChartValueList* PieValues() const { return YValues(); }
    bool UsesAxes() const override { return false; }

    QM_CHART_VALUE(TColor, CircleBackColor) = clDefault;
    QM_CHART_VALUE(bool, Circled) = false;
    QM_CHART_VALUE(int, CustomXRadius) = 0;
    QM_CHART_VALUE(int, CustomYRadius) = 0;
    QM_CHART_VALUE(bool, Dark3D) = true;
    QM_CHART_VALUE(int, ExplodeBiggest) = 0;
    QM_CHART_VALUE(int, RotationAngle) = 0;
    QM_CHART_VALUE(bool, UsePatterns) = false;

private:
    TPieOtherSlice* FOtherSlice;
    TChartPen* FPiePen;
};
