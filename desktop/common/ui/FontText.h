#pragma once
#include "core/common/UserUtil.h"

#include <QColor>
#include <QFont>

// A stored font (name, size, style, height in pixels, pitch) as the widgets' font,
// starting from base for what the text does not say.
QFont FontOfSpec(const TFontSpec& spec, const QFont& base);
// Its colour: the platform colour value (blue, green, red from the high byte);
// system colours (negative) give the palette's text colour.
QColor ColorOfSpec(const TFontSpec& spec);
