#pragma once
#include "platform/chart/ChartPersistent.h"

#include <QList>
#include <QStringList>

// What a component's text held beyond what the model carries, kept so that a
// document written back loses nothing: the properties in the order the text named
// them, each either one the model knows (written from the model) or one it lacks,
// kept as its value's text. Value holds the text after " = ", its further lines
// (lists, long strings, binary data) indented from the property's own column.
struct TKeptProperty {
    QString Name;
    bool Known = false;
    QStringList Value;
    bool operator==(const TKeptProperty&) const = default;
};

// A component of a chart document: the chart or one of its layers. Its name is the
// object name; Tag is free for the program (the chart keeps its refresh interval in
// seconds there).
class TChartComponent : public TChartPersistent {
    Q_OBJECT
    Q_PROPERTY(int Tag READ Tag WRITE SetTag)
public:
    using TChartPersistent::TChartPersistent;
    // The properties as the component text last read named them (empty for a
    // component made in the program).
    QList<TKeptProperty> KeptProperties;

    QM_CHART_VALUE(int, Tag) = 0;
};
