/*
 * Vertical bars that take all their behaviour from TCustomBarSeries.
 */
#pragma once
#include "platform/chart/CustomBarSeries.h"

// 立方图: vertical bars.
class TBarSeries : public TCustomBarSeries {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TBarSeries(QObject* parent = nullptr) : TCustomBarSeries(parent) {}
};
