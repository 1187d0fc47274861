#pragma once
#include "platform/chart/ChartBrush.h"
#include "platform/chart/ChartFont.h"
#include "platform/chart/ChartPen.h"

#include <QStringList>

// The chart's title above the plot, or its foot below it: lines of text with a
// font, a frame and a back fill (drawn when the brush is not clear).
class TChartTitle : public TChartPersistent {
    Q_OBJECT
    Q_PROPERTY(bool AdjustFrame READ AdjustFrame WRITE SetAdjustFrame)
    Q_PROPERTY(ChartKit::TAlignment Alignment READ Alignment WRITE SetAlignment)
    Q_PROPERTY(TChartBrush* Brush READ Brush CONSTANT)
    Q_PROPERTY(TColor Color READ Color WRITE SetColor)
    Q_PROPERTY(TChartFont* Font READ Font CONSTANT)
    Q_PROPERTY(TChartPen* Frame READ Frame CONSTANT)
    Q_PROPERTY(QStringList Text READ Text WRITE SetText)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
public:
    explicit TChartTitle(QObject* parent = nullptr, TColor fontColor = clBlue);
    TChartBrush* Brush() const { return FBrush; }
    TChartFont* Font() const { return FFont; }
    TChartPen* Frame() const { return FFrame; }

    QM_CHART_VALUE(bool, AdjustFrame) = true;
    QM_CHART_VALUE(ChartKit::TAlignment, Alignment) = ChartKit::taCenter;
    QM_CHART_VALUE(TColor, Color) = clWhite;
    QM_CHART_VALUE(QStringList, Text);
    QM_CHART_VALUE(bool, Visible) = true;

private:
    TChartBrush* FBrush;
    TChartFont* FFont;
    TChartPen* FFrame;
};
