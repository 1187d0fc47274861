#pragma once
#include "platform/base/Colors.h"

#include <optional>

class QWidget;

// The colour dialog of the chart dialogs, opened on the colour given (an automatic
// or system colour shows as it is drawn). The chosen colour, or nothing when the
// user cancels. The modal seam answers first (kind "Color", value "Color").
std::optional<TColor> ChooseChartColor(TColor start, QWidget* parent);
