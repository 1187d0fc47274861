#pragma once
#include <QString>

// The general text of a double with 15 significant digits, trailing zeros dropped
// ("1.5", "-998.5", "1e+20", "1.23456789012346e-05"): the text fields and grids show
// for float values. Most values read from a table have at most 15 significant digits
// and are written straight from their shortest round-trip digits; the others take
// the slower exact rounding.
QString FloatText(double value);

// Whether the shortest round-trip text of a normal double has at most 15 significant
// digits; then its 15-digit rounding reads back as the very same double.
bool HasShortFloatText(double value);
