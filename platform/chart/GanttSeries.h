#pragma once
#include "platform/chart/PointSeries.h"

// 甘特图: a bar from each task's start to its end at the task's row (Y), joined by
// the connecting pen to the task that NextTask names (a point index, -1 for none).
class TGanttSeries : public TPointSeries {
    Q_OBJECT
    Q_PROPERTY(TChartPen* ConnectingPen READ ConnectingPen CONSTANT)
    Q_PROPERTY(TChartValueList* EndValues READ EndValues CONSTANT)
    Q_PROPERTY(TChartValueList* NextTask READ NextTask CONSTANT)
    Q_PROPERTY(TChartValueList* StartValues READ XValues CONSTANT)
    Q_PROPERTY(TChartValueList* XValues READ XValues STORED false)
public:
    Q_INVOKABLE explicit TGanttSeries(QObject* parent = nullptr);
    TChartPen* ConnectingPen() const { return FConnectingPen; }
    TChartValueList* EndValues() const { return FEndValues; }
    TChartValueList* NextTask() const { return FNextTask; }
    TChartValueList* MandatoryValueList() const override { return XValues(); }
    bool IsPositionList(const TChartValueList* list) const override { return list == YValues(); }
    double MissingValue(const TChartValueList* list, int row, const QVector<double>& before) const override;

private:
    TChartPen* FConnectingPen;
    TChartValueList* FEndValues;
    TChartValueList* FNextTask;
};
