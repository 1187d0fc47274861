#pragma once
#include "core/common/ParamList.h"
#include <QStringList>

// Choice items of the input frames: each a shown text with an integer code
// (TStringItem: Text and Object), and how the frames hand them on.

// The texts each enclosed in single quotes with every inner quote doubled, joined by
// ",": 'a','O''Neil'.
QString QuotedItemList(const QStringList& texts);
// The codes in decimal joined by ",".
QString CodeList(const QList<int>& codes);

// Sorts items by their text the way a Chinese user reads a list: by the collation
// of the Chinese locale, without regard to letter case; equal texts keep their order.
void SortItemsByText(TStringItems& items);

// Drops every item for which a later item has the same text (case-sensitive) and the
// same code; the others keep their order.
void RemoveDuplicateItems(TStringItems& items);

// Drops every item that other holds with the same text (case-sensitive) and the same
// code; the others keep their order, repeated ones included.
void RemoveListedItems(TStringItems& items, const TStringItems& other);
