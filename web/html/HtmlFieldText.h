#pragma once
#include <QString>

class TField;

// What the dataset writers read of a field.

// Graphic and other binary fields have no text a page could show: the grid leaves
// them out. Memo fields are text and stay.
bool IsBinaryField(const TField* field);

// The text a writer shows for the field's current value: its display text (formats
// and code lists applied). Unbounded text columns are memo fields here, so a memo
// field is written like any text field: its whole value, or its code's text when it
// is mapped, and coloured by its highlight condition.
QString FieldHtmlValue(const TField* field);

// The highlight condition a field's Origin carries: the bytes after the first "|"
// counted by the whole number before it; empty when that number is 0, missing or no
// number (such a field is never coloured).
QString HighlightConditionOfOrigin(const QString& origin);

// A Windows colour value (red in the low byte) as "#rrggbb".
QString HtmlColorText(int color);
