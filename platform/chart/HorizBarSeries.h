#pragma once
#include "platform/chart/CustomBarSeries.h"

// 水平立方图: horizontal bars; the X list holds the bars' values and the Y list
// numbers the rows.
class THorizBarSeries : public TCustomBarSeries {
    Q_OBJECT
public:
    Q_INVOKABLE explicit THorizBarSeries(QObject* parent = nullptr) : TCustomBarSeries(parent)
    {
        XValues()->SetOrder(loNone);
        YValues()->SetOrder(loAscending);
    }
    bool HorizontalBars() const override { return true; }
    TChartValueList* MandatoryValueList() const override { return XValues(); }
    bool IsPositionList(const TChartValueList* list) const override { return list == YValues(); }
};
