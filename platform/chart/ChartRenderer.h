#pragma once
// Drawing a chart with QPainter: onto a widget, a printer or a QImage, on any
// thread. The renderer only reads the chart, so several threads may draw the same
// chart at once while nobody changes it; painting on a QImage off the GUI thread
// needs a QGuiApplication in the process (never a QPixmap there).
//
// What it draws: the panel (colour or gradient, bevels, back picture), title and
// foot, legend, the axes with labels, ticks, grids and titles, the walls and the
// layers in 2D or in the oblique 3D view with depth, the marks, the current page
// of a paged chart and the zoomed or scrolled ranges of the axes.
#include "platform/chart/ChartLayout.h"

#include <QImage>

class QPainter;

// Draws the chart into the rectangle and tells where everything went.
TChartLayout DrawChart(const TDBChart& chart, QPainter& painter, const QRect& rect);
// The chart drawn on a new image of the size (the panel fills it). Without a
// layout to fill, no point's shape is kept for hit tests.
QImage RenderChart(const TDBChart& chart, const QSize& size, TChartLayout* layout = nullptr);
