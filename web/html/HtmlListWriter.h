#pragma once
#include <QStringList>

class TDataSet;

// A dataset as a list: per record a bulleted line of every field but the last
// (hidden ones too) joined by blanks, and below it the last field's text. The
// dataset needs at least one field. Moves it from its first record to its end.
void WriteHtmlList(TDataSet* dataset, QStringList& lines);
