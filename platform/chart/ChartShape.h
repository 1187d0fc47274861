/*
 * Keeps a single shape as a chart layer, so it shares the title, colour, axes and marks of other
 * layers. The four corner values, the text and the style are plain values, while the fill, text
 * font and outline are objects that the constructor creates with the layer as their parent.
 */
#pragma once
#include "platform/chart/ChartBrush.h"
#include "platform/chart/ChartFont.h"
#include "platform/chart/ChartPen.h"
#include "platform/chart/ChartSeries.h"

// 形状图: one shape between the corners (X0, Y0) and (X1, Y1) in the axes' units,
// with a text inside. With two points of data the shape stands between them.
class TChartShape : public TChartSeries {
    Q_OBJECT
    Q_PROPERTY(ChartKit::TAlignment Alignment READ Alignment WRITE SetAlignment)
    Q_PROPERTY(TChartBrush* Brush READ Brush CONSTANT)
    Q_PROPERTY(TChartFont* Font READ Font CONSTANT)
    Q_PROPERTY(TChartPen* Pen READ Pen CONSTANT)
    Q_PROPERTY(ChartKit::TChartShapeStyle Style READ Style WRITE SetStyle)
    Q_PROPERTY(QStringList Text READ Text WRITE SetText)
    Q_PROPERTY(bool Transparent READ Transparent WRITE SetTransparent)
    Q_PROPERTY(double X0 READ X0 WRITE SetX0)
    Q_PROPERTY(double X1 READ X1 WRITE SetX1)
    Q_PROPERTY(double Y0 READ Y0 WRITE SetY0)
    Q_PROPERTY(double Y1 READ Y1 WRITE SetY1)
public:
    Q_INVOKABLE explicit TChartShape(QObject* parent = nullptr)
        : TChartSeries(parent), FBrush(new TChartBrush(this, clWhite, bsSolid)), FFont(new TChartFont(this)),
          FPen(new TChartPen(this)) {}
    TChartBrush* Brush() const { return FBrush; }
    TChartFont* Font() const { return FFont; }
    TChartPen* Pen() const { return FPen; }

    QM_CHART_VALUE(ChartKit::TAlignment, Alignment) = ChartKit::taCenter;
    QM_CHART_VALUE(ChartKit::TChartShapeStyle, Style) = chasRectangle;
    QM_CHART_VALUE(QStringList, Text);
    QM_CHART_VALUE(bool, Transparent) = false;
    // The four corners start at 0 and so coincide: a new shape has no extent until they are set.
    QM_CHART_VALUE(double, X0) = 0;
    QM_CHART_VALUE(double, X1) = 0;
    QM_CHART_VALUE(double, Y0) = 0;
    QM_CHART_VALUE(double, Y1) = 0;

private:
    // Set once in the constructor and never replaced, so the pointers the getters return stay the
    // same, as the CONSTANT properties require.
    TChartBrush* FBrush;
    TChartFont* FFont;
    TChartPen* FPen;
};
