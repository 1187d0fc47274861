/*
 * Adds two value lists for the arrow ends to a point series and fills in a missing end from the
 * row's start.
 */
#include "platform/chart/ArrowSeries.h"

TArrowSeries::TArrowSeries(QObject* parent)
    : TPointSeries(parent),
      FEndXValues(AddValueList(QStringLiteral("EndX"))),
      FEndYValues(AddValueList(QStringLiteral("EndY")))
{
    Pointer()->SetVisible(false);
    XValues()->SetOrder(loNone);
}

double TArrowSeries::MissingValue(const TChartValueList* list, int row, const QVector<double>& before) const
{
    // An arrow without an end field ends where it starts.
    if (list == FEndXValues)
        return before.value(0);
    // Index 1 of before is the start Y, index 0 the start X.
    if (list == FEndYValues)
        return before.value(1);
    return TPointSeries::MissingValue(list, row, before);
}
