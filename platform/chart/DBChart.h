#pragma once
#include "platform/chart/ChartAxis.h"
#include "platform/chart/ChartComponent.h"
#include "platform/chart/ChartGradient.h"
#include "platform/chart/ChartLegend.h"
#include "platform/chart/ChartTitle.h"
#include "platform/chart/ChartWall.h"
#include "platform/chart/View3DOptions.h"

#include <QImage>
#include <array>
#include <optional>

class TChartSeries;

// The chart: a panel with a title, a foot, a legend, five axes, three walls and its
// layers, in 2D or 3D. It owns its layers (children, in the order SeriesList
// gives, which is the drawing order). Besides its published properties it keeps
// the view state the designer changes without changing the document: the page
// shown and the axes' zoomed and scrolled ranges.
//
// Changing any property or any layer emits Changed(); a widget showing the chart
// repaints on it. The chart is read by the renderer from any thread while nobody
// changes it (see ChartRenderer.h).
class TDBChart : public TChartComponent {
    Q_OBJECT
    Q_PROPERTY(int Left READ Left WRITE SetLeft)
    Q_PROPERTY(int Top READ Top WRITE SetTop)
    Q_PROPERTY(int Width READ Width WRITE SetWidth)
    Q_PROPERTY(int Height READ Height WRITE SetHeight)
    Q_PROPERTY(ChartKit::TPanningMode AllowPanning READ AllowPanning WRITE SetAllowPanning)
    Q_PROPERTY(bool AllowZoom READ AllowZoom WRITE SetAllowZoom)
    Q_PROPERTY(bool AnimatedZoom READ AnimatedZoom WRITE SetAnimatedZoom)
    Q_PROPERTY(int AnimatedZoomSteps READ AnimatedZoomSteps WRITE SetAnimatedZoomSteps)
    Q_PROPERTY(bool AxisVisible READ AxisVisible WRITE SetAxisVisible)
    Q_PROPERTY(QByteArray BackImage READ BackImage WRITE SetBackImage)
    Q_PROPERTY(bool BackImageInside READ BackImageInside WRITE SetBackImageInside)
    Q_PROPERTY(ChartKit::TTeeBackImageMode BackImageMode READ BackImageMode WRITE SetBackImageMode)
    Q_PROPERTY(TChartWall* BackWall READ BackWall CONSTANT)
    Q_PROPERTY(TChartAxis* BottomAxis READ BottomAxis CONSTANT)
    Q_PROPERTY(TChartWall* BottomWall READ BottomWall CONSTANT)
    Q_PROPERTY(int Chart3DPercent READ Chart3DPercent WRITE SetChart3DPercent)
    Q_PROPERTY(bool ClipPoints READ ClipPoints WRITE SetClipPoints)
    Q_PROPERTY(TChartAxis* DepthAxis READ DepthAxis CONSTANT)
    Q_PROPERTY(TChartTitle* Foot READ Foot CONSTANT)
    Q_PROPERTY(TChartGradient* Gradient READ Gradient CONSTANT)
    Q_PROPERTY(TChartAxis* LeftAxis READ LeftAxis CONSTANT)
    Q_PROPERTY(TChartWall* LeftWall READ LeftWall CONSTANT)
    Q_PROPERTY(TChartLegend* Legend READ Legend CONSTANT)
    Q_PROPERTY(int MarginBottom READ MarginBottom WRITE SetMarginBottom)
    Q_PROPERTY(int MarginLeft READ MarginLeft WRITE SetMarginLeft)
    Q_PROPERTY(int MarginRight READ MarginRight WRITE SetMarginRight)
    Q_PROPERTY(int MarginTop READ MarginTop WRITE SetMarginTop)
    Q_PROPERTY(int MaxPointsPerPage READ MaxPointsPerPage WRITE SetMaxPointsPerPage)
    Q_PROPERTY(TChartAxis* RightAxis READ RightAxis CONSTANT)
    Q_PROPERTY(bool ScaleLastPage READ ScaleLastPage WRITE SetScaleLastPage)
    Q_PROPERTY(TChartTitle* Title READ Title CONSTANT)
    Q_PROPERTY(TChartAxis* TopAxis READ TopAxis CONSTANT)
    Q_PROPERTY(bool View3D READ View3D WRITE SetView3D)
    Q_PROPERTY(TView3DOptions* View3DOptions READ View3DOptions CONSTANT)
    Q_PROPERTY(bool View3DWalls READ View3DWalls WRITE SetView3DWalls)
    Q_PROPERTY(ChartKit::TAlign Align READ Align WRITE SetAlign)
    Q_PROPERTY(ChartKit::TBevelCut BevelInner READ BevelInner WRITE SetBevelInner)
    Q_PROPERTY(ChartKit::TBevelCut BevelOuter READ BevelOuter WRITE SetBevelOuter)
    Q_PROPERTY(int BevelWidth READ BevelWidth WRITE SetBevelWidth)
    Q_PROPERTY(ChartKit::TBorderStyle BorderStyle READ BorderStyle WRITE SetBorderStyle)
    Q_PROPERTY(int BorderWidth READ BorderWidth WRITE SetBorderWidth)
    Q_PROPERTY(TColor Color READ Color WRITE SetColor)
public:
    Q_INVOKABLE explicit TDBChart(QObject* parent = nullptr);
    ~TDBChart() override;
    void NotifyChanged() override;

    TChartWall* BackWall() const { return FBackWall; }
    TChartWall* BottomWall() const { return FBottomWall; }
    TChartWall* LeftWall() const { return FLeftWall; }
    TChartAxis* LeftAxis() const { return FAxes[TChartAxis::akLeft]; }
    TChartAxis* RightAxis() const { return FAxes[TChartAxis::akRight]; }
    TChartAxis* TopAxis() const { return FAxes[TChartAxis::akTop]; }
    TChartAxis* BottomAxis() const { return FAxes[TChartAxis::akBottom]; }
    TChartAxis* DepthAxis() const { return FAxes[TChartAxis::akDepth]; }
    TChartAxis* Axis(TChartAxis::TKind kind) const { return FAxes[kind]; }
    TChartTitle* Foot() const { return FFoot; }
    TChartGradient* Gradient() const { return FGradient; }
    TChartLegend* Legend() const { return FLegend; }
    TChartTitle* Title() const { return FTitle; }
    TView3DOptions* View3DOptions() const { return FView3DOptions; }

    // The back picture as its stored data (the picture class's name and its file
    // bytes), and the picture itself. Setting data that holds no picture raises
    // "图片数据无效." and changes nothing.
    QByteArray BackImage() const { return FBackImage; }
    void SetBackImage(const QByteArray& data);
    const QImage& BackPicture() const { return FBackPicture; }
    // Puts the picture of an image file (its bytes) behind the chart; an empty
    // array removes the picture. Raises as SetBackImage.
    void LoadBackImage(const QByteArray& fileBytes);

    // The layers in drawing order.
    const QList<TChartSeries*>& SeriesList() const { return FSeries; }
    int SeriesCount() const { return int(FSeries.size()); }
    TChartSeries* Series(int index) const { return FSeries.at(index); }
    int SeriesIndex(const TChartSeries* series) const;
    // Puts a layer on the chart at the end of the layer list; the chart owns it from
    // now on.
    void AddSeries(TChartSeries* series);
    // The first palette colour no layer has, for a new layer (a layer keeps the
    // automatic colour, clDefault, only when it is read so from a document).
    TColor FreeSeriesColor() const;
    // Takes the layer off the chart; the caller owns it then. Deleting a layer
    // takes it off too.
    void RemoveSeries(TChartSeries* series);
    // Moves a layer in the drawing order (the layer list's order).
    void MoveSeries(int from, int to);
    // Every layer reads its data set again.
    void RefreshData();

    // Paging: with MaxPointsPerPage above 0 the chart shows that many points of
    // each layer at a time. Pages count from 1.
    int Page() const { return FPage; }
    void SetPage(int page);
    int NumPages() const;
    void NextPage();
    void PreviousPage();

    // Zoom and scroll: an axis may show a range of its own instead of its scale.
    // The renderer's layout turns pixels into these ranges (TChartLayout).
    struct TAxisRange {
        double Minimum = 0;
        double Maximum = 0;
    };
    std::optional<TAxisRange> ZoomedRange(TChartAxis::TKind kind) const { return FZoom[kind]; }
    void SetZoomedRange(TChartAxis::TKind kind, std::optional<TAxisRange> range);
    bool Zoomed() const;
    // Back to the axes' own scales.
    void UndoZoom();

Q_SIGNALS:
    void Changed();
    void PageChanged();

public:
    QM_CHART_VALUE(int, Left) = 0;
    QM_CHART_VALUE(int, Top) = 0;
    QM_CHART_VALUE(int, Width) = 400;
    QM_CHART_VALUE(int, Height) = 250;
    QM_CHART_VALUE(ChartKit::TPanningMode, AllowPanning) = pmBoth;
    QM_CHART_VALUE(bool, AllowZoom) = true;
    QM_CHART_VALUE(bool, AnimatedZoom) = false;
    QM_CHART_VALUE(int, AnimatedZoomSteps) = 8;
    QM_CHART_VALUE(bool, AxisVisible) = true;
    QM_CHART_VALUE(bool, BackImageInside) = false;
    QM_CHART_VALUE(ChartKit::TTeeBackImageMode, BackImageMode) = pbmStretch;
    QM_CHART_VALUE(int, Chart3DPercent) = 15;
    QM_CHART_VALUE(bool, ClipPoints) = true;
    QM_CHART_VALUE(int, MarginBottom) = 4;
    QM_CHART_VALUE(int, MarginLeft) = 3;
    QM_CHART_VALUE(int, MarginRight) = 3;
    QM_CHART_VALUE(int, MarginTop) = 4;
    QM_CHART_VALUE(int, MaxPointsPerPage) = 0;
    QM_CHART_VALUE(bool, ScaleLastPage) = true;
    QM_CHART_VALUE(bool, View3D) = true;
    QM_CHART_VALUE(bool, View3DWalls) = true;
    QM_CHART_VALUE(ChartKit::TAlign, Align) = ChartKit::alNone;
    QM_CHART_VALUE(ChartKit::TBevelCut, BevelInner) = bvNone;
    QM_CHART_VALUE(ChartKit::TBevelCut, BevelOuter) = bvRaised;
    QM_CHART_VALUE(int, BevelWidth) = 1;
    QM_CHART_VALUE(ChartKit::TBorderStyle, BorderStyle) = bsNone;
    QM_CHART_VALUE(int, BorderWidth) = 0;
    QM_CHART_VALUE(TColor, Color) = clBtnFace;

private:
    TChartWall* FBackWall;
    TChartWall* FBottomWall;
    TChartWall* FLeftWall;
    std::array<TChartAxis*, 5> FAxes;
    TChartTitle* FFoot;
    TChartGradient* FGradient;
    TChartLegend* FLegend;
    TChartTitle* FTitle;
    TView3DOptions* FView3DOptions;
    QByteArray FBackImage;
    QImage FBackPicture;
    QList<TChartSeries*> FSeries;
    int FPage = 1;
    std::array<std::optional<TAxisRange>, 5> FZoom;
};
