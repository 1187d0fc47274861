#pragma once
#include "core/common/ParamList.h"
#include <QString>

// A session's posted fields kept as one text: every item's text, "&??OB" and its
// attached integer, the items joined by "&??ET". A CR stays as it is. A text that
// itself holds "&??" is written with "&??QQ" in its place, so a posted value can
// neither split an item nor forge a number; texts without it read as they always did.
QString ListToMarkedLine(const TStringItems& list);

// list becomes the items of text (the empty text gives none). An item without
// "&??OB" keeps its whole text and 0. A number after "&??OB" that is no whole number
// raises Exception and leaves list as it was.
void MarkedLineToList(const QString& text, TStringItems& list);
