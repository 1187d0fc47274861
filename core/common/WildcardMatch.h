#pragma once
#include <QString>

// WildcardMatch(text, pattern): the one name-pattern test of the program. "*" stands
// for any run of characters (also none), "?" for exactly one character (a Chinese
// character is one, as is a character outside the BMP); ASCII letters compare without
// regard to case, every other character exactly. The whole text must match: a
// pattern without wildcards is an equality test, "*" alone matches everything, the
// empty pattern only the empty text. Matching backtracks, so every way a "*" can
// stretch is tried (xAyB matches *A*B, xA does not match *A*A), in time
// proportional to text length times pattern length.
bool WildcardMatch(const QString& text, const QString& pattern);
