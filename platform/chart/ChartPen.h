#pragma once
#include "platform/chart/ChartPersistent.h"

// A pen of the chart: axis lines, grids, ticks, frames, outlines. SmallDots draws a
// dotted line of single pixels whatever the style (the pen editor's "多点").
class TChartPen : public TChartPersistent {
    Q_OBJECT
    Q_PROPERTY(TColor Color READ Color WRITE SetColor)
    Q_PROPERTY(ChartKit::TPenStyle Style READ Style WRITE SetStyle)
    Q_PROPERTY(int Width READ Width WRITE SetWidth)
    Q_PROPERTY(bool SmallDots READ SmallDots WRITE SetSmallDots)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
public:
    explicit TChartPen(QObject* parent = nullptr, TColor color = clBlack) : TChartPersistent(parent), FColor(color) {}
    // Drawn at all: visible, wider than nothing, and not clear unless it draws its
    // small dots (which the pen editor's "多点" sets together with the clear style).
    bool Draws() const { return FVisible && (FStyle != psClear || FSmallDots) && FWidth > 0; }

    QM_CHART_VALUE(TColor, Color);
    QM_CHART_VALUE(TPenStyle, Style) = psSolid;
    QM_CHART_VALUE(int, Width) = 1;
    QM_CHART_VALUE(bool, SmallDots) = false;
    QM_CHART_VALUE(bool, Visible) = true;
};
