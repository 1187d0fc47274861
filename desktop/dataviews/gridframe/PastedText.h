#pragma once
#include <QString>
#include <QStringList>

// How the grid reads rows pasted from the clipboard: a header line of field labels or
// names, then one line per record, values joined by TAB.

// The lines of a pasted text. With a memo field shown, lines end only at CR LF (memo
// values keep their lone LFs) and an empty last line is dropped; otherwise CR, LF and
// CR LF all end a line, and a line break at the very end starts no further line.
QStringList SplitPastedLines(const QString& text, bool memoShown);

// A memo value as it arrives: every LF becomes CR LF; a value that begins with a
// double quote then loses its enclosing quotes and has its doubled quotes halved.
QString PastedMemoValue(const QString& value);
