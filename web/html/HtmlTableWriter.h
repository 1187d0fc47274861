#pragma once
#include <QStringList>

class TDataSet;

// A dataset as an HTML grid: a header row of the visible fields' labels and one row
// per record, in the look of the output style (1, 2, 4, 6, 7, 8; any other number
// gives the plain full-width bordered grid). Graphic and binary fields are left
// out; a value that meets its field's highlight condition is written in the field's
// colour. The table tags are written only when asked (a caller may write rows into
// a table of its own). Moves the dataset from its first record to its end, or past
// the first maxRows records when that is not negative; lines already written stay
// when reading a record fails. Returns whether records were left unwritten.
bool WriteHtmlTable(TDataSet* dataset, QStringList& lines, bool withTableTags, int style, int maxRows = -1);
