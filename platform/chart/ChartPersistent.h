#pragma once
#include "platform/base/Colors.h"
#include "platform/chart/ChartEnums.h"

#include <QObject>

// A part of a chart (pen, brush, font, axis, legend, layer, the chart itself). Its
// published properties are Q_PROPERTYs, read and written by name by the component
// text and by the property sheets; every change is passed up to the chart, which
// announces it so that whoever shows it repaints.
class TChartPersistent : public QObject {
    Q_OBJECT
public:
    explicit TChartPersistent(QObject* parent = nullptr) : QObject(parent) {}
    // Called after each change of a property; the chart overrides it.
    virtual void NotifyChanged();
};

// The accessors of one plain property: Name() and SetName(), the change passed on.
#define QM_CHART_VALUE(Type, Name)                                                                                    \
public:                                                                                                               \
    Type Name() const { return F##Name; }                                                                             \
    void Set##Name(const Type& value)                                                                                 \
    {                                                                                                                 \
        if (F##Name == value)                                                                                         \
            return;                                                                                                   \
        F##Name = value;                                                                                              \
        NotifyChanged();                                                                                              \
    }                                                                                                                 \
                                                                                                                      \
private:                                                                                                              \
    Type F##Name
