#pragma once
#include "platform/chart/CustomSeries.h"

// 点图: a pointer at each point, no lines.
class TPointSeries : public TCustomSeries {
    Q_OBJECT
    Q_PROPERTY(TSeriesPointer* Pointer READ Pointer CONSTANT)
public:
    Q_INVOKABLE explicit TPointSeries(QObject* parent = nullptr) : TCustomSeries(parent) {}
};
