/*
 * Builds a pie with its own parts, coloured per point and with marks shown.
 */
#include "platform/chart/PieSeries.h"

TPieSeries::TPieSeries(QObject* parent)
    : TChartSeries(parent), FOtherSlice(new TPieOtherSlice(this)), FPiePen(new TChartPen(this))
{
    YValues()->SetName(QStringLiteral("Pie"));
    SetColorEachPoint(true);
    Marks()->SetVisible(true);
}
