/*
 * Gives bar layers a solid brush, a pen and marks that start visible.
 */
#include "platform/chart/CustomBarSeries.h"

TCustomBarSeries::TCustomBarSeries(QObject* parent)
    : TChartSeries(parent), FBarBrush(new TChartBrush(this, clDefault, bsSolid)), FBarPen(new TChartPen(this))
{
    Marks()->SetArrowLength(20);
    Marks()->SetVisible(true);
}
