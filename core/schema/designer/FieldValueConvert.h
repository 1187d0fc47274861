#pragma once
#include "platform/data/FieldType.h"
#include <QVariant>

// A stored value of a field of type `from`, brought to a field of type `to` as
// variants convert: numbers from text only when the text is a number, dates from
// text only when it reads as a date. Returns false (value untouched) when it does
// not convert, so that a retyped field never silently turns data into zeros.
bool ConvertFieldValue(const QVariant& raw, TFieldType from, TFieldType to, QVariant* value);
