#pragma once
#include <QString>

// A value text of a query document with the field-type code it stands for.
struct TTypedValue {
    QString Value;
    int Type = 3;
};

// The text between quote characters at its start: a doubled quote inside stands for
// one, anything after the closing quote is dropped, "''" is the empty text and a text
// whose closing quote is missing keeps all of its rest. A text that does not start
// with the quote is returned as it stands.
QString DequotedText(const QString& text, QChar quote);

// TypedValueText: a text in single quotes is a string (1), in double quotes a date
// and time (11), both dequoted; any other text stands as it is, a floating-point
// number (6) when it holds a "." and an integer (3) otherwise (an empty text too).
TTypedValue TypedValueText(const QString& text);
