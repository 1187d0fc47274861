#pragma once
#include "platform/chart/ChartPersistent.h"

#include <QVector>

// One list of values of a layer (X, Y, pie values, end values, radii, ...): the
// field it takes its values from (ValueSource) and the values themselves, one per
// point. The values are data, not properties: documents never hold them.
class TChartValueList : public TChartPersistent {
    Q_OBJECT
    Q_PROPERTY(bool DateTime READ DateTime WRITE SetDateTime)
    Q_PROPERTY(double Multiplier READ Multiplier WRITE SetMultiplier)
    Q_PROPERTY(QString Name READ Name WRITE SetName)
    Q_PROPERTY(ChartKit::TChartListOrder Order READ Order WRITE SetOrder)
    Q_PROPERTY(QString ValueSource READ ValueSource WRITE SetValueSource)
public:
    TChartValueList(QObject* parent, const QString& name, TChartListOrder order = loNone)
        : TChartPersistent(parent), FName(name), FOrder(order) {}
    // The values as stored, each to be multiplied by Multiplier.
    QVector<double> Values;
    double Value(int index) const { return Values.at(index) * FMultiplier; }

    QM_CHART_VALUE(bool, DateTime) = false;
    QM_CHART_VALUE(double, Multiplier) = 1;
    QM_CHART_VALUE(QString, Name);
    QM_CHART_VALUE(ChartKit::TChartListOrder, Order);
public:
    QString ValueSource() const { return FValueSource; }
    // A new field makes the layer read its data set again.
    void SetValueSource(const QString& field);

private:
    QString FValueSource;
};
