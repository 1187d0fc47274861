#pragma once
#include <QStringList>

class TDataSet;

// A dataset as record cards: one small label/value table per record, several cards
// to a row of a full-width layout table (style 5: one; styles 9 to 14: 2 to 7). A
// last row with fewer records has fewer cards. Moves the dataset from its first
// record to its end.
void WriteHtmlRecordCards(TDataSet* dataset, QStringList& lines, int style);
