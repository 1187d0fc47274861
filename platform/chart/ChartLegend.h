/*
 * Holds the legend's settings: plain values with their starting values, and two pens and a font
 * that are child objects made in the constructor. The child objects have no setters; callers fetch
 * them and change them in place, so pointers to them stay valid while the legend lives.
 */
#pragma once
#include "platform/chart/ChartFont.h"
#include "platform/chart/ChartPen.h"

// The legend: one line per layer, or per point of the only layer, with a colour
// box, on one side of the chart.
class TChartLegend : public TChartPersistent {
    Q_OBJECT
    Q_PROPERTY(ChartKit::TLegendAlignment Alignment READ Alignment WRITE SetAlignment)
    Q_PROPERTY(TColor Color READ Color WRITE SetColor)
    Q_PROPERTY(int ColorWidth READ ColorWidth WRITE SetColorWidth)
    Q_PROPERTY(TChartPen* DividingLines READ DividingLines CONSTANT)
    Q_PROPERTY(TChartFont* Font READ Font CONSTANT)
    Q_PROPERTY(TChartPen* Frame READ Frame CONSTANT)
    Q_PROPERTY(int HorizMargin READ HorizMargin WRITE SetHorizMargin)
    Q_PROPERTY(bool Inverted READ Inverted WRITE SetInverted)
    Q_PROPERTY(ChartKit::TLegendStyle LegendStyle READ LegendStyle WRITE SetLegendStyle)
    Q_PROPERTY(int MaxNumRows READ MaxNumRows WRITE SetMaxNumRows)
    Q_PROPERTY(bool ResizeChart READ ResizeChart WRITE SetResizeChart)
    Q_PROPERTY(TColor ShadowColor READ ShadowColor WRITE SetShadowColor)
    Q_PROPERTY(int ShadowSize READ ShadowSize WRITE SetShadowSize)
    Q_PROPERTY(ChartKit::TLegendTextStyle TextStyle READ TextStyle WRITE SetTextStyle)
    Q_PROPERTY(int TopPos READ TopPos WRITE SetTopPos)
    Q_PROPERTY(int VertMargin READ VertMargin WRITE SetVertMargin)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
public:
    explicit TChartLegend(QObject* parent = nullptr)
        : TChartPersistent(parent), FDividingLines(new TChartPen(this)), FFont(new TChartFont(this)),
          FFrame(new TChartPen(this))
    {
        // A TChartPen starts visible, so without this a new legend would have lines between its
        // items. The frame keeps the pen's defaults: visible, black, solid, one pixel wide.
        FDividingLines->SetVisible(false);
    }
    // The getters are const but give out changeable objects, so code holding a const legend can
    // still alter its pens and font.
    TChartPen* DividingLines() const { return FDividingLines; }
    TChartFont* Font() const { return FFont; }
    TChartPen* Frame() const { return FFrame; }

    // laRight is not the enumeration's first item, and neither is ltsLeftValue below, so dropping
    // these initial values would change how a new legend looks.
    QM_CHART_VALUE(ChartKit::TLegendAlignment, Alignment) = laRight;
    QM_CHART_VALUE(TColor, Color) = clWhite;
    QM_CHART_VALUE(int, ColorWidth) = 12;
    QM_CHART_VALUE(int, HorizMargin) = 0;
    QM_CHART_VALUE(bool, Inverted) = false;
    QM_CHART_VALUE(ChartKit::TLegendStyle, LegendStyle) = lsAuto;
    QM_CHART_VALUE(int, MaxNumRows) = 10;
    QM_CHART_VALUE(bool, ResizeChart) = true;
    QM_CHART_VALUE(TColor, ShadowColor) = clBlack;
    QM_CHART_VALUE(int, ShadowSize) = 3;
    QM_CHART_VALUE(ChartKit::TLegendTextStyle, TextStyle) = ltsLeftValue;
    QM_CHART_VALUE(int, TopPos) = 10;
    QM_CHART_VALUE(int, VertMargin) = 0;
    QM_CHART_VALUE(bool, Visible) = true;

private:
    // Set once in the constructor and not reassigned, which the CONSTANT properties above rely on.
    // The constructor's initializers follow this order of declaration.
    TChartPen* FDividingLines;
    TChartFont* FFont;
    TChartPen* FFrame;
};
