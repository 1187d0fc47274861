#pragma once
#include "platform/chart/ChartComponent.h"
#include "platform/chart/ChartValueList.h"
#include "platform/chart/SeriesMarks.h"

#include <QPointer>
#include <QVector>

class TDBChart;
class TDataSet;

// A layer of a chart (the kit calls it a series): its points, the values of each
// point in the value lists (X, Y and the lists its kind adds), a label and a colour
// per point; its title, colour, axes and marks. The points come from the rows of
// its data set (CheckDataSource) or are added by the program (AddXY).
class TChartSeries : public TChartComponent {
    Q_OBJECT
    Q_PROPERTY(bool Active READ Active WRITE SetActive)
    Q_PROPERTY(bool ColorEachPoint READ ColorEachPoint WRITE SetColorEachPoint)
    Q_PROPERTY(QString ColorSource READ ColorSource WRITE SetColorSource)
    Q_PROPERTY(ChartKit::THorizAxis HorizAxis READ HorizAxis WRITE SetHorizAxis)
    Q_PROPERTY(TSeriesMarks* Marks READ Marks CONSTANT)
    Q_PROPERTY(QString PercentFormat READ PercentFormat WRITE SetPercentFormat)
    Q_PROPERTY(TColor SeriesColor READ SeriesColor WRITE SetSeriesColor)
    Q_PROPERTY(bool ShowInLegend READ ShowInLegend WRITE SetShowInLegend)
    Q_PROPERTY(QString Title READ Title WRITE SetTitle)
    Q_PROPERTY(QString ValueFormat READ ValueFormat WRITE SetValueFormat)
    Q_PROPERTY(ChartKit::TVertAxis VertAxis READ VertAxis WRITE SetVertAxis)
    Q_PROPERTY(QString XLabelsSource READ XLabelsSource WRITE SetXLabelsSource)
    Q_PROPERTY(TChartValueList* XValues READ XValues CONSTANT)
    Q_PROPERTY(TChartValueList* YValues READ YValues CONSTANT)
public:
    explicit TChartSeries(QObject* parent = nullptr);
    ~TChartSeries() override;

    TDBChart* ParentChart() const;
    TSeriesMarks* Marks() const { return FMarks; }
    TChartValueList* XValues() const { return FXValues; }
    TChartValueList* YValues() const { return FYValues; }
    // Every value list of the layer, X and Y first.
    const QList<TChartValueList*>& ValueLists() const { return FValueLists; }
    // The list without whose field the layer has no points (Y for most kinds).
    virtual TChartValueList* MandatoryValueList() const { return FYValues; }
    // Lists that number the points when they have no field (X for most kinds).
    virtual bool IsPositionList(const TChartValueList* list) const { return list == FXValues; }
    // The value of a list without a field in a row, given the values of the lists
    // before it: the row number for a numbering list, else 0.
    virtual double MissingValue(const TChartValueList* list, int row, const QVector<double>& before) const;
    // Whether the layer is drawn against the axes (a pie is not).
    virtual bool UsesAxes() const { return true; }

    // The data set whose rows the layer draws; not owned. Nothing after the data set
    // is destroyed.
    TDataSet* DataSource() const;
    void SetDataSource(TDataSet* dataSet);
    // The source id that a document gave a layer whose source could not be opened,
    // so that the document written back keeps the binding (0: none).
    int SourceId = 0;
    // Reads the points from the rows of the data set: every list with a field takes
    // that field's values, a numbering list without one takes the row number, labels
    // come from XLabelsSource and colours from ColorSource. The data set's current
    // row stays where it was. Without a data set, or without a field for the
    // mandatory list, the layer has no points.
    void CheckDataSource();
    // A field name changed (a value list's, the labels' or the colours'): with a
    // data set, the points are read again.
    void FieldsChanged();

    int Count() const { return int(FXValues->Values.size()); }
    void Clear();
    // Adds a point (values in the order of ValueLists(); missing ones are 0).
    int AddValues(const QVector<double>& values, const QString& label = QString(), TColor color = clDefault);
    int AddXY(double x, double y, const QString& label = QString(), TColor color = clDefault);
    int Add(double value, const QString& label = QString(), TColor color = clDefault);
    // A point without a value: it keeps its place and label but is not drawn.
    int AddNull(double x, const QString& label = QString());
    bool IsNull(int index) const { return FNull.at(index); }
    QString XLabel(int index) const { return FLabels.at(index); }
    bool HasLabels() const;
    // The point's own colour, or clDefault.
    TColor PointColor(int index) const { return FColors.at(index); }
    // The colour the point is drawn in: its own, else the layer's (or, with
    // ColorEachPoint, the palette's colour of the point).
    TColor ValueColor(int index) const;
    // The layer's colour: SeriesColor, or the palette's colour of its place in the
    // chart while SeriesColor is automatic (clDefault).
    TColor DrawColor() const;

    QM_CHART_VALUE(bool, Active) = true;
    QM_CHART_VALUE(bool, ColorEachPoint) = false;
public:
    QString ColorSource() const { return FColorSource; }
    void SetColorSource(const QString& field);
    QM_CHART_VALUE(ChartKit::THorizAxis, HorizAxis) = aBottomAxis;
    QM_CHART_VALUE(QString, PercentFormat) = QStringLiteral("##0.## %");
    QM_CHART_VALUE(TColor, SeriesColor) = clDefault;
    QM_CHART_VALUE(bool, ShowInLegend) = true;
    QM_CHART_VALUE(QString, Title);
    QM_CHART_VALUE(QString, ValueFormat) = QStringLiteral("#,##0.###");
    QM_CHART_VALUE(ChartKit::TVertAxis, VertAxis) = aLeftAxis;
public:
    QString XLabelsSource() const { return FXLabelsSource; }
    void SetXLabelsSource(const QString& field);

protected:
    // A further value list of the kind (end values, radii, ...).
    TChartValueList* AddValueList(const QString& name);
    // Sorts the points by the X list when its order asks for it.
    void SortPoints();

private:
    QList<TChartValueList*> FValueLists;  // first: the lists below are added to it
    TSeriesMarks* FMarks;
    TChartValueList* FXValues;
    TChartValueList* FYValues;
    QPointer<TDataSet> FDataSource;
    QString FColorSource;
    QString FXLabelsSource;
    QStringList FLabels;
    QVector<TColor> FColors;
    QVector<bool> FNull;
};
