#pragma once
#include "platform/chart/ChartAxis.h"

#include <QList>
#include <QString>

// One label of an axis: its value and its text.
struct TAxisLabel {
    double Value = 0;
    QString Text;
};

// An axis as drawn: its range, its label step and labels, and where it lies in
// pixels. Values map to pixels linearly (logarithmically for a logarithmic axis),
// Minimum at StartPixel unless the axis is inverted.
struct TAxisScale {
    const TChartAxis* Axis = nullptr;
    bool Used = false;      // a visible layer is drawn against it
    bool HasData = false;   // and it has points
    bool DateTime = false;  // its values are date-times (days since 1899-12-30)
    double Minimum = 0;
    double Maximum = 1;
    double Increment = 0;
    double StartPixel = 0;  // the pixel of the axis' start (left or bottom end)
    double EndPixel = 0;
    double Position = 0;    // x of a vertical axis line, y of a horizontal one
    QList<TAxisLabel> Labels;

    double ToPixel(double value) const;
    double FromPixel(double pixel) const;
    bool Horizontal() const { return Axis && Axis->Horizontal(); }
};

// The text of a value as the axis labels it: date-times by DateTimeFormat (or, when
// empty, by the step: dates for steps of a day or more, times below), other values
// by AxisValuesFormat.
QString AxisLabelText(const TChartAxis& axis, double value, bool dateTime, double increment = 1);

// The step between labels: the axis' Increment when it leaves room, else a round
// step (1, 2 or 5 times a power of ten, or a calendar step for date-times) that
// fits count labels into the range.
double AxisIncrement(const TChartAxis& axis, double minimum, double maximum, bool dateTime, int count);

// The value labels of the range at the step.
QList<TAxisLabel> AxisValueLabels(const TChartAxis& axis, double minimum, double maximum, double increment, bool dateTime);
