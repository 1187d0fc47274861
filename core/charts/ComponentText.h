#pragma once
// A chart component (the chart with its layers, or one layer) to and from its
// component text: the text form of form files, read and written by the names of
// the published properties (the Q_PROPERTYs of the kit's classes).
//
// Reading makes only registered classes (ChartClassRegistry.h); an unregistered
// class or a syntax error raises an Exception and makes nothing. A property the
// model does not carry (or a value it cannot take, such as a style the kit does
// not know) is kept as its text with the component and written back in its place,
// so that documents written elsewhere open and round-trip unchanged.
#include "core/charts/ComponentTextLimits.h"

#include <QString>
#include <memory>

class TChartComponent;

// The text of the component and its layers. A property is written when it differs
// from a new component's or when the text it was read from named it.
QString ComponentToText(const TChartComponent& component);
// The component the text holds, without an owner; the caller owns it.
std::unique_ptr<TChartComponent> ComponentFromText(const QString& text, const TComponentTextLimits& limits = {});

// The text of a number property: 16 significant digits with 18 decimals, as the
// class library writes them ("1.000000000000000000").
QString FloatPropertyText(double value);
