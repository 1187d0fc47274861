#pragma once
#include <QString>

// A text editor's text as the program stores and hands it on, and back: lines
// joined by CR LF with no line break after the last line.

// From an editor's plain text (lines ended by LF): a line break after the last line
// is no part of the text.
QString StoredLinesText(const QString& editorText);
// For an editor: CR LF and lone CRs become LF.
QString EditorLinesText(const QString& storedText);
