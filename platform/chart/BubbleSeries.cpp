/*
 * Adds a radius list to a point series and draws circles.
 */
#include "platform/chart/BubbleSeries.h"

TBubbleSeries::TBubbleSeries(QObject* parent)
    : TPointSeries(parent), FRadiusValues(AddValueList(QStringLiteral("Radius")))
{
    Pointer()->SetStyle(psCircle);
}
