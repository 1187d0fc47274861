#pragma once
#include "platform/data/FieldType.h"
#include <QVariant>

// A stored value of a field of type `from`, brought to a field of type `to` as
// variants convert: numbers from text only when the text is a number, dates from
// text only when it reads as a date. Returns false (value untouched) when it does
// not convert, so that a retyped field never silently turns data into zeros.
bool ConvertFieldValue(const QVariant& raw, TFieldType from, TFieldType to, QVariant* value);

// Whether a value as ConvertFieldValue gives it fits a field of the type and size:
// a text no longer than the size in characters, a whole number inside the type's
// range. Values of other types always fit.
bool FitsField(const QVariant& value, TFieldType type, int size);
