#pragma once
#include "desktop/charts/PropertySheet.h"

class QGroupBox;
class TChartAxis;
class TChartSeries;
class TChartSourceList;
class TChartTitle;
class TChartWall;
class TDBChart;
class TFmDualBox;
class TSheetBinder;

// The chart property sheet ("图表属性"): the chart's layers and its general, axis,
// title, 3D, panel, paging, wall and legend properties. Every control writes its
// property into the chart at once and nothing is undone; the sheet only closes.
// The layer list holds one entry per layer in the chart's layer order, and every
// change to it (add, delete, hide, show, reorder) is made on the chart alike.
class TFmChartProperty : public TFmPropertySheet {
    Q_OBJECT
public:
    enum TPageIndex { pgLayers, pgGeneral, pgAxis, pgTitle, pg3D, pgPanel, pgPaging, pgWalls, pgLegend };
    explicit TFmChartProperty(QWidget* parent = nullptr);
    ~TFmChartProperty() override;

    TFmDualBox* ChartBox;

    // Shows the sheet on the chart; the current layer comes back as the sheet leaves it.
    void Execute(TDBChart* chart, QObject*& current, TChartSourceList* sources);
    // Execute without the showing: takes the chart and fills every page.
    void Load(TDBChart* chart, TChartSeries* current, TChartSourceList* sources);
    TChartSeries* CurrentSeries() const { return FCurrent; }
    TSheetBinder& Binder() const { return *FBinder; }
    QString GetHelpTopic() const override;

    void LoadLayerList();
    void LoadChartPages();
    void UpdateLayerButtons();
    void AddBtnClick();
    void DelBtnClick();
    void PropertyBtnClick();
    void HideBtnClick(bool show);
    void LayerMoved(int from, int to);
    void SelectAxis(int index);
    void SelectTitle(int index);
    void SelectWall(int index);
    void UpdatePagingState();
    void PageButtonClick(int which);
    // The background picture button: browse for a picture, or clear the one there is.
    void Button20Click();
    // Whether entry row draws its layer's icon greyed (a hidden layer).
    bool LayerGreyed(int row) const;
    // The layer of list entry row, or none.
    TChartSeries* LayerAt(int row) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Written(const QString& control);
    void UpdateMargins();
    void UpdateScaleState();
    void Update3DState();
    void UpdateWallState();
    void UpdatePictureButton();
    template <class T> T* Child(const char* name) const;

    TDBChart* FChart = nullptr;
    TChartSeries* FCurrent = nullptr;
    TChartSourceList* FSources = nullptr;
    TChartAxis* FAxis = nullptr;
    TChartTitle* FTitle = nullptr;
    TChartWall* FWall = nullptr;
    TSheetBinder* FBinder;
};
