#pragma once
// The layer kinds a chart offers, in the order of the add-layer dialog's kind list:
// the caption the user sees, the kit's class a layer of the kind is made of, and the
// kind's picture.
#include <QIcon>
#include <QList>
#include <QString>
#include <memory>

class TChartSeries;
class TDBChart;

struct TChartSeriesKind {
    QString Caption;
    QString ClassName;
};

// The eleven kinds: 线图, 区域图, 点图, 立方图, 水平立方图, 饼图, 形状图, 快速线图,
// 箭头图, 甘特图, 冒泡图.
const QList<TChartSeriesKind>& ChartSeriesKinds();
// The kind of a layer class; -1 for a class that is none of them.
int ChartSeriesKindOfClass(const QString& className);
// A small picture of the kind (none for -1), drawn so that each kind is told
// apart at a glance: bars, lines, a pie, bubbles, ...
QIcon ChartSeriesKindIcon(int kind);

// A new layer of the kind (no owner), named and coloured so that it stands apart
// from the chart's other layers.
std::unique_ptr<TChartSeries> CreateSeriesOfKind(int kind, const TDBChart& chart);
// "Series" and the smallest number no layer of the chart is named with.
QString FreeSeriesName(const TDBChart& chart);
