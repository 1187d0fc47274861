#pragma once
#include "platform/chart/PointSeries.h"

// 箭头图: an arrow from each point (start X, start Y) to its end (end X, end Y).
// A missing end field leaves the end at the start.
class TArrowSeries : public TPointSeries {
    Q_OBJECT
    Q_PROPERTY(int ArrowHeight READ ArrowHeight WRITE SetArrowHeight)
    Q_PROPERTY(int ArrowWidth READ ArrowWidth WRITE SetArrowWidth)
    Q_PROPERTY(TChartValueList* EndXValues READ EndXValues CONSTANT)
    Q_PROPERTY(TChartValueList* EndYValues READ EndYValues CONSTANT)
    Q_PROPERTY(TChartValueList* StartXValues READ XValues CONSTANT)
    Q_PROPERTY(TChartValueList* StartYValues READ YValues CONSTANT)
    Q_PROPERTY(TChartValueList* XValues READ XValues STORED false)
    Q_PROPERTY(TChartValueList* YValues READ YValues STORED false)
public:
    Q_INVOKABLE explicit TArrowSeries(QObject* parent = nullptr);
    TChartValueList* EndXValues() const { return FEndXValues; }
    TChartValueList* EndYValues() const { return FEndYValues; }
    double MissingValue(const TChartValueList* list, int row, const QVector<double>& before) const override;

    QM_CHART_VALUE(int, ArrowHeight) = 4;
    QM_CHART_VALUE(int, ArrowWidth) = 4;

private:
    TChartValueList* FEndXValues;
    TChartValueList* FEndYValues;
};
