/*
 * Runs the chart's layer list, paging, zoom and back picture, and emits Changed through
 * NotifyChanged when one of them changes. Layers enter and leave through AddSeries and
 * RemoveSeries, which keep the list and the QObject parent in step. SetPage limits a requested
 * page to what NumPages derives from the layers' point counts, which is why RefreshData ends by
 * calling it.
 */
#include "platform/chart/DBChart.h"

#include "platform/base/Exception.h"
#include "platform/chart/ChartPalette.h"
#include "platform/chart/ChartPicture.h"
#include "platform/chart/ChartSeries.h"

#include <algorithm>

TDBChart::TDBChart(QObject* parent)
    : TChartComponent(parent),
      FBackWall(new TChartWall(this)),
      FBottomWall(new TChartWall(this)),
      FLeftWall(new TChartWall(this)),
      FAxes{new TChartAxis(this, TChartAxis::akLeft), new TChartAxis(this, TChartAxis::akRight),
            new TChartAxis(this, TChartAxis::akTop), new TChartAxis(this, TChartAxis::akBottom),
            new TChartAxis(this, TChartAxis::akDepth)},
      FFoot(new TChartTitle(this, clRed)),
      FGradient(new TChartGradient(this)),
      FLegend(new TChartLegend(this)),
      FTitle(new TChartTitle(this, clBlue)),
      FView3DOptions(new TView3DOptions(this))
{
    FFoot->Font()->SetStyle(fsItalic);
}

TDBChart::~TDBChart()
{
    // The layers go first, each taking itself off the list.
    const QList<TChartSeries*> layers = FSeries;
    // Emptied first, so a RemoveSeries call from a dying layer finds nothing and returns without
    // emitting Changed.
    FSeries.clear();
    qDeleteAll(layers);
}

void TDBChart::NotifyChanged()
{
    Q_EMIT Changed();
}

void TDBChart::SetBackImage(const QByteArray& data)
{
    if (data == FBackImage)
        return;
    QImage picture;
    if (!data.isEmpty()) {
        picture = PictureFromData(data);
        if (picture.isNull())
            throw Exception(QStringLiteral("图片数据无效."));
    }
    // Stored only after decoding has succeeded, so a throw leaves the old data and picture; empty
    // data stores a null picture.
    FBackImage = data;
    FBackPicture = picture;
    NotifyChanged();
}

void TDBChart::LoadBackImage(const QByteArray& fileBytes)
{
    if (fileBytes.isEmpty()) {
        SetBackImage(QByteArray());
        return;
    }
    const QByteArray data = PictureDataOfFile(fileBytes);
    if (data.isEmpty())
        throw Exception(QStringLiteral("图片数据无效."));
    SetBackImage(data);
}

int TDBChart::SeriesIndex(const TChartSeries* series) const
{
    return int(FSeries.indexOf(const_cast<TChartSeries*>(series)));
}

void TDBChart::AddSeries(TChartSeries* series)
{
    if (!series || FSeries.contains(series))
        return;
    // Leaving the former chart first keeps a layer out of two lists.
    if (TDBChart* other = series->ParentChart(); other && other != this)
        other->RemoveSeries(series);
    series->setParent(this);
    FSeries.append(series);
    NotifyChanged();
}

TColor TDBChart::FreeSeriesColor() const
{
    // Compares the colour drawn, so layers on automatic colour count too.
    const auto taken = [this](TColor c) {
        return std::any_of(FSeries.cbegin(), FSeries.cend(), [c](const TChartSeries* s) { return s->DrawColor() == c; });
    };
    for (int i = 0; i < 64; ++i)
        if (!taken(PaletteColor(i)))
            return PaletteColor(i);
    return PaletteColor(SeriesCount());
}

void TDBChart::RemoveSeries(TChartSeries* series)
{
    if (!FSeries.removeOne(series))
        return;
    // A parent set elsewhere is left alone.
    if (series->parent() == this)
        series->setParent(nullptr);
    NotifyChanged();
}

void TDBChart::MoveSeries(int from, int to)
{
    if (from < 0 || from >= FSeries.size() || to < 0 || to >= FSeries.size() || from == to)
        return;
    FSeries.move(from, to);
    NotifyChanged();
}

void TDBChart::RefreshData()
{
    for (TChartSeries* series : FSeries)
        series->CheckDataSource();
    // Fewer points can mean fewer pages: with 3 pages left, page 5 becomes page 3.
    SetPage(FPage);
}

int TDBChart::NumPages() const
{
    if (FMaxPointsPerPage <= 0)
        return 1;
    int most = 0;
    for (const TChartSeries* series : FSeries)
        if (series->Active() && series->UsesAxes())
            most = std::max(most, series->Count());
    // Rounds up: 25 points at 10 per page give (25 + 9) / 10 = 3, and no points still give 1.
    return std::max(1, (most + FMaxPointsPerPage - 1) / FMaxPointsPerPage);
}

void TDBChart::SetPage(int page)
{
    // NumPages is at least 1, so the bounds are in order, and stepping past either end changes
    // nothing.
    page = std::clamp(page, 1, NumPages());
    if (page == FPage)
        return;
    FPage = page;
    NotifyChanged();
    Q_EMIT PageChanged();
}

void TDBChart::NextPage()
{
    SetPage(FPage + 1);
}

void TDBChart::PreviousPage()
{
    SetPage(FPage - 1);
}

void TDBChart::SetZoomedRange(TChartAxis::TKind kind, std::optional<TAxisRange> range)
{
    // An empty range returns the axis to its own scale.
    FZoom[kind] = range;
    NotifyChanged();
}

bool TDBChart::Zoomed() const
{
    return std::any_of(FZoom.cbegin(), FZoom.cend(), [](const auto& r) { return r.has_value(); });
}

void TDBChart::UndoZoom()
{
    if (!Zoomed())
        return;
    FZoom.fill(std::nullopt);
    NotifyChanged();
}
