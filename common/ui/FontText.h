#pragma once
#include <QString>

class QFont;
class QColor;

// A font as one comma list for the settings file: name, size in points, colour,
// bold, italic, underline, strikeout ("1" or "0"), character set, height in pixels
// (negative: without internal leading), pitch.
QString FontToString(const QFont& font, const QColor& color);
// Sets the font (and the colour, when given) from such a text; a text that is not
// exactly ten items leaves both unchanged. Throws Exception on a number that is none.
void StringToFont(QFont& font, QColor* color, const QString& text);
