/*
 * Creates the pointer, pens and brushes that the line-like layers share; the area's lines start
 * hidden until switched on.
 */
#include "platform/chart/CustomSeries.h"

TCustomSeries::TCustomSeries(QObject* parent)
    : TChartSeries(parent),
      FPointer(new TSeriesPointer(this)),
      FLinePen(new TChartPen(this)),
      FLineBrush(new TChartBrush(this, clWhite, bsSolid)),
      FAreaBrush(new TChartBrush(this, clWhite, bsSolid)),
      FAreaLinesPen(new TChartPen(this))
{
    FAreaLinesPen->SetVisible(false);
}
