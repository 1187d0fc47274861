#pragma once
// Reads the component text form: nested object blocks ("object Name: TClass" …
// "end"), one property assignment per line ("Name.Sub = value"), and the values
// identifiers, integers ("$" hexadecimal too), numbers with "." and an exponent or
// a kind letter, strings ('quoted', #nnn characters, parts joined by "+"), sets
// "[a, b]", binary data "{hex}", lists "( … )" and collections "< item … end >".
// A syntax error, or text beyond the limits, raises an Exception naming the line.
#include "core/charts/ComponentTextLimits.h"
#include "core/charts/ComponentTextTree.h"

TTextObject ReadComponentText(const QString& text, const TComponentTextLimits& limits = {});
