/*
 * Keeps the points of one chart layer in parallel columns: each value list, the labels, the
 * colours and the null flags hold one entry per point, and the same index means the same point in
 * all of them. Points come in by hand through the Add methods, which all end in AddValues, or from
 * a data set through CheckDataSource, which throws the old points away, reads the rows and then
 * sorts. Code that adds, removes or reorders points must treat all the columns alike.
 */
#include "platform/chart/ChartSeries.h"

#include "platform/chart/ChartPalette.h"
#include "platform/chart/ChartReadProgress.h"
#include "platform/chart/DBChart.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"

#include <QScopeGuard>
#include <algorithm>
#include <numeric>

// AddValueList appends to FValueLists while the members are still being initialised, so
// FValueLists has to be declared before FXValues and FYValues in the class.
TChartSeries::TChartSeries(QObject* parent)
    : TChartComponent(parent),
      FMarks(new TSeriesMarks(this)),
      FXValues(AddValueList(QStringLiteral("X"))),
      FYValues(AddValueList(QStringLiteral("Y")))
{
    FXValues->SetOrder(loAscending);
}

TChartSeries::~TChartSeries()
{
    // When the chart is itself being destroyed and deletes its children from a base destructor,
    // the cast in ParentChart already gives null, so RemoveSeries is not called on a
    // half-destroyed chart.
    if (TDBChart* chart = ParentChart())
        chart->RemoveSeries(this);
}

TDBChart* TChartSeries::ParentChart() const
{
    return qobject_cast<TDBChart*>(parent());
}

TChartValueList* TChartSeries::AddValueList(const QString& name)
{
    auto* list = new TChartValueList(this, name);
    FValueLists.append(list);
    return list;
}

TDataSet* TChartSeries::DataSource() const
{
    return FDataSource.data();
}

void TChartSeries::SetDataSource(TDataSet* dataSet)
{
    if (FDataSource == dataSet)
        return;
    FDataSource = dataSet;
    // A null data set also goes through here, which empties the layer.
    CheckDataSource();
    NotifyChanged();
}

void TChartSeries::SetColorSource(const QString& field)
{
    if (FColorSource == field)
        return;
    FColorSource = field;
    FieldsChanged();
    NotifyChanged();
}

void TChartSeries::SetXLabelsSource(const QString& field)
{
    if (FXLabelsSource == field)
        return;
    FXLabelsSource = field;
    FieldsChanged();
    NotifyChanged();
}

void TChartSeries::FieldsChanged()
{
    // Without a data set nothing is read again, so points added by hand survive a change of field
    // names.
    if (FDataSource)
        CheckDataSource();
}

void TChartSeries::Clear()
{
    for (TChartValueList* list : FValueLists)
        list->Values.clear();
    FLabels.clear();
    FColors.clear();
    FNull.clear();
    NotifyChanged();
}

int TChartSeries::AddValues(const QVector<double>& values, const QString& label, TColor color)
{
    // Values follow the order of FValueLists. A short vector is filled up with 0 and surplus
    // values are ignored. The point goes to the end, since no sorting happens here.
    for (qsizetype i = 0; i < FValueLists.size(); ++i)
        FValueLists[i]->Values.append(i < values.size() ? values[i] : 0.0);
    FLabels.append(label);
    FColors.append(color);
    FNull.append(false);
    NotifyChanged();
    return Count() - 1;
}

int TChartSeries::AddXY(double x, double y, const QString& label, TColor color)
{
    QVector<double> values(FValueLists.size(), 0.0);
    values[FValueLists.indexOf(FXValues)] = x;
    values[FValueLists.indexOf(FYValues)] = y;
    return AddValues(values, label, color);
}

// The value goes into every list that is not a position list, and position lists get the current
// count. With 4 points present and X the only position list, Add(7.5) stores X = 4 and Y = 7.5.
int TChartSeries::Add(double value, const QString& label, TColor color)
{
    const int position = Count();
    QVector<double> values(FValueLists.size(), 0.0);
    for (qsizetype i = 0; i < FValueLists.size(); ++i)
        values[i] = IsPositionList(FValueLists[i]) ? position : value;
    return AddValues(values, label, color);
}

int TChartSeries::AddNull(double x, const QString& label)
{
    const int index = AddXY(x, 0, label);
    FNull[index] = true;
    return index;
}

double TChartSeries::MissingValue(const TChartValueList* list, int row, const QVector<double>&) const
{
    return IsPositionList(list) ? row : 0.0;
}

bool TChartSeries::HasLabels() const
{
    return std::any_of(FLabels.cbegin(), FLabels.cend(), [](const QString& s) { return !s.isEmpty(); });
}

TColor TChartSeries::DrawColor() const
{
    if (FSeriesColor != clDefault)
        return FSeriesColor;
    const TDBChart* chart = ParentChart();
    // Without a chart, or with a negative index from it, the first palette entry is used.
    return PaletteColor(chart ? std::max(0, chart->SeriesIndex(this)) : 0);
}

// The point's own colour wins, then the palette by point index if FColorEachPoint is set, then the
// layer's colour. The index must be that of an existing point.
TColor TChartSeries::ValueColor(int index) const
{
    const TColor own = FColors.at(index);
    if (own != clDefault)
        return own;
    return FColorEachPoint ? PaletteColor(index) : DrawColor();
}

void TChartSeries::CheckDataSource()
{
    TDataSet* data = FDataSource.data();
    // Taken before the lists are emptied, so that the early exits notify only if points really
    // disappeared.
    const bool hadPoints = Count() > 0;
    for (TChartValueList* list : FValueLists)
        list->Values.clear();
    FLabels.clear();
    FColors.clear();
    FNull.clear();
    if (!data || !data->Active() || MandatoryValueList()->ValueSource().isEmpty()) {
        if (hadPoints)
            NotifyChanged();
        return;
    }
    QList<TField*> fields;
    for (TChartValueList* list : FValueLists)
        fields.append(list->ValueSource().isEmpty() ? nullptr : data->FindField(list->ValueSource()));
    TField* labelField = FXLabelsSource.isEmpty() ? nullptr : data->FindField(FXLabelsSource);
    TField* colorField = FColorSource.isEmpty() ? nullptr : data->FindField(FColorSource);
    const TChartValueList* mandatory = MandatoryValueList();
    // The mandatory list cannot do without its field, while any other list whose field is not
    // found is filled by MissingValue.
    if (!fields[FValueLists.indexOf(const_cast<TChartValueList*>(mandatory))]) {
        if (hadPoints)
            NotifyChanged();
        return;
    }

    data->DisableControls();
    const TBookmark place = data->GetBookmark();
    // Guards run in reverse order of declaration, so on a stopped reading the points are cleared
    // first and then the row position and the controls are restored.
    const auto restore = qScopeGuard([&] {
        if (place.IsValid())
            data->GotoBookmark(place);
        data->EnableControls();
    });
    // A reading stopped halfway (an error, or the watcher of the rows) leaves the
    // layer without points rather than with some of them.
    auto halfRead = qScopeGuard([this] { Clear(); });
    int row = 0;
    QVector<double> rowValues;
    for (data->First(); !data->Eof(); data->Next(), ++row) {
        TChartReadProgress::Row(row);
        bool isNull = false;
        rowValues.clear();
        for (qsizetype i = 0; i < FValueLists.size(); ++i) {
            TChartValueList* list = FValueLists[i];
            TField* field = fields[i];
            double value = 0;
            // rowValues holds only the values of the lists before this one, so MissingValue can
            // rely on those alone.
            if (!field)
                value = MissingValue(list, row, rowValues);
            else if (field->IsNull())
                isNull = isNull || list == mandatory;
            else
                value = field->AsFloat();
            rowValues.append(value);
            list->Values.append(value);
        }
        FLabels.append(labelField ? labelField->DisplayText() : QString());
        FColors.append(colorField && !colorField->IsNull() ? TColor(colorField->AsInteger()) : clDefault);
        FNull.append(isNull);
    }
    halfRead.dismiss();
    SortPoints();
    NotifyChanged();
}

void TChartSeries::SortPoints()
{
    // The first list with an order decides alone; later ordered lists are not used as a second
    // key.
    const auto ordered = std::find_if(FValueLists.cbegin(), FValueLists.cend(),
                                      [](const TChartValueList* l) { return l->Order() != loNone; });
    if (ordered == FValueLists.cend())
        return;
    const QVector<double>& key = (*ordered)->Values;
    const bool descending = (*ordered)->Order() == loDescending;
    // Row numbers are sorted instead of values, so one permutation can be applied to every column.
    // X values 3, 1, 2 ascending give the order 1, 2, 0, and labels a, b, c become b, c, a.
    QVector<int> order(key.size());
    std::iota(order.begin(), order.end(), 0);
    // Stable, so points with equal keys keep the order in which they were read.
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return descending ? key[a] > key[b] : key[a] < key[b]; });
    if (std::is_sorted(order.cbegin(), order.cend()))
        return;
    // The key list is overwritten in this loop too, so the order must be complete before it
    // starts.
    for (TChartValueList* list : FValueLists) {
        QVector<double> sorted(order.size());
        for (qsizetype i = 0; i < order.size(); ++i)
            sorted[i] = list->Values[order[i]];
        list->Values = sorted;
    }
    QStringList labels;
    QVector<TColor> colors;
    QVector<bool> nulls;
    for (const int i : order) {
        labels.append(FLabels[i]);
        colors.append(FColors[i]);
        nulls.append(FNull[i]);
    }
    FLabels = labels;
    FColors = colors;
    FNull = nulls;
}
