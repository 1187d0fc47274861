#pragma once
#include "platform/base/Colors.h"

// The colours given in turn to layers, and to the points of a layer that colours
// each point, while their colour is automatic.
TColor PaletteColor(int index);
