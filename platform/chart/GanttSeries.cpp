#include "platform/chart/GanttSeries.h"

TGanttSeries::TGanttSeries(QObject* parent)
    : TPointSeries(parent),
      FConnectingPen(new TChartPen(this)),
      FEndValues(AddValueList(QStringLiteral("End"))),
      FNextTask(AddValueList(QStringLiteral("NextTask")))
{
    XValues()->SetName(QStringLiteral("Start"));
    XValues()->SetOrder(loNone);
    Pointer()->SetVertSize(5);
}

double TGanttSeries::MissingValue(const TChartValueList* list, int row, const QVector<double>& before) const
{
    if (list == FEndValues)
        return before.value(0);  // a task without an end field takes no time
    if (list == FNextTask)
        return -1;  // and leads to no other
    return TPointSeries::MissingValue(list, row, before);
}
