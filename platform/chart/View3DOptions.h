#pragma once
#include "platform/chart/ChartPersistent.h"

// How the chart is drawn in 3D. Orthogonal draws the depth straight up and to the
// right; otherwise Rotation and Elevation turn the depth's direction. Zoom scales
// the plot around its centre; the offsets move it.
class TView3DOptions : public TChartPersistent {
    Q_OBJECT
    Q_PROPERTY(int Elevation READ Elevation WRITE SetElevation)
    Q_PROPERTY(int HorizOffset READ HorizOffset WRITE SetHorizOffset)
    Q_PROPERTY(bool Orthogonal READ Orthogonal WRITE SetOrthogonal)
    Q_PROPERTY(int Perspective READ Perspective WRITE SetPerspective)
    Q_PROPERTY(int Rotation READ Rotation WRITE SetRotation)
    Q_PROPERTY(int VertOffset READ VertOffset WRITE SetVertOffset)
    Q_PROPERTY(int Zoom READ Zoom WRITE SetZoom)
    Q_PROPERTY(bool ZoomText READ ZoomText WRITE SetZoomText)
public:
    using TChartPersistent::TChartPersistent;

    QM_CHART_VALUE(int, Elevation) = 345;
    QM_CHART_VALUE(int, HorizOffset) = 0;
    QM_CHART_VALUE(bool, Orthogonal) = true;
    QM_CHART_VALUE(int, Perspective) = 15;
    QM_CHART_VALUE(int, Rotation) = 345;
    QM_CHART_VALUE(int, VertOffset) = 0;
    QM_CHART_VALUE(int, Zoom) = 100;
    QM_CHART_VALUE(bool, ZoomText) = true;
};
