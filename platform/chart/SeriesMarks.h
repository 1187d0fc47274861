/*
 * Keeps the look of a layer's point labels as plain settings that are read during painting:
 * AddMark and PaintPie consult Visible and Style when they queue a mark, and PaintMarks reads the
 * others when it draws the box.
 */
#pragma once
#include "platform/chart/ChartFont.h"
#include "platform/chart/ChartPen.h"

// The marks of a layer: a small labelled box at each point, joined to it by an
// arrow line.
class TSeriesMarks : public TChartPersistent {
    Q_OBJECT
    Q_PROPERTY(TChartPen* Arrow READ Arrow CONSTANT)
    Q_PROPERTY(int ArrowLength READ ArrowLength WRITE SetArrowLength)
    Q_PROPERTY(TColor BackColor READ BackColor WRITE SetBackColor)
    Q_PROPERTY(bool Clip READ Clip WRITE SetClip)
    Q_PROPERTY(TChartFont* Font READ Font CONSTANT)
    Q_PROPERTY(TChartPen* Frame READ Frame CONSTANT)
    Q_PROPERTY(ChartKit::TSeriesMarksStyle Style READ Style WRITE SetStyle)
    Q_PROPERTY(bool Transparent READ Transparent WRITE SetTransparent)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
public:
    // The pens and the font get this object as their parent, so Qt deletes them with it.
    explicit TSeriesMarks(QObject* parent = nullptr)
        : TChartPersistent(parent), FArrow(new TChartPen(this, clGray)), FFont(new TChartFont(this)),
          FFrame(new TChartPen(this)) {}
    TChartPen* Arrow() const { return FArrow; }
    TChartFont* Font() const { return FFont; }
    TChartPen* Frame() const { return FFrame; }

    QM_CHART_VALUE(int, ArrowLength) = 8;
    QM_CHART_VALUE(TColor, BackColor) = TColor(0x80FFFF);
    QM_CHART_VALUE(bool, Clip) = false;
    QM_CHART_VALUE(ChartKit::TSeriesMarksStyle, Style) = smsLabel;
    QM_CHART_VALUE(bool, Transparent) = false;
    // Off by default; TPieSeries turns it on in its constructor.
    QM_CHART_VALUE(bool, Visible) = false;

private:
    TChartPen* FArrow;
    TChartFont* FFont;
    TChartPen* FFrame;
};
