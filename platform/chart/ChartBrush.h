/*
 * Pairs a colour with a fill style, solid white unless the constructor is told otherwise; ToQBrush
 * takes style and colour separately, so an owner can draw the style in a colour of its own.
 */
#pragma once
#include "platform/chart/ChartPersistent.h"

// A fill: walls, legend, titles, bars and areas.
class TChartBrush : public TChartPersistent {
    Q_OBJECT
    Q_PROPERTY(TColor Color READ Color WRITE SetColor)
    Q_PROPERTY(ChartKit::TBrushStyle Style READ Style WRITE SetStyle)
public:
    explicit TChartBrush(QObject* parent = nullptr, TColor color = clWhite, TBrushStyle style = bsSolid)
        : TChartPersistent(parent), FColor(color), FStyle(style) {}

    QM_CHART_VALUE(TColor, Color);
    QM_CHART_VALUE(TBrushStyle, Style);
};
