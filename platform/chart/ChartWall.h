#pragma once
#include "platform/chart/ChartBrush.h"
#include "platform/chart/ChartPen.h"

// A wall of the plot: the back, the left and the floor. Its fill is Color, or the
// brush's colour while Color is automatic (clDefault); nothing while the brush is
// clear. Size gives a wall its thickness in pixels; Dark3D shades its sides.
class TChartWall : public TChartPersistent {
    Q_OBJECT
    Q_PROPERTY(TChartBrush* Brush READ Brush CONSTANT)
    Q_PROPERTY(TColor Color READ Color WRITE SetColor)
    Q_PROPERTY(bool Dark3D READ Dark3D WRITE SetDark3D)
    Q_PROPERTY(TChartPen* Pen READ Pen CONSTANT)
    Q_PROPERTY(int Size READ Size WRITE SetSize)
public:
    explicit TChartWall(QObject* parent = nullptr)
        : TChartPersistent(parent), FBrush(new TChartBrush(this, clSilver)), FPen(new TChartPen(this)) {}
    TChartBrush* Brush() const { return FBrush; }
    TChartPen* Pen() const { return FPen; }
    TColor FillColor() const { return FColor == clDefault ? FBrush->Color() : FColor; }

    QM_CHART_VALUE(TColor, Color) = clDefault;
    QM_CHART_VALUE(bool, Dark3D) = true;
    QM_CHART_VALUE(int, Size) = 0;

private:
    TChartBrush* FBrush;
    TChartPen* FPen;
};
