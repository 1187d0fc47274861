#pragma once
#include "core/common/ParamList.h"

class TDataSet;

// Lets the user choose the columns a table is sorted by, in the list choice dialog
// (the visible fields by display label on the left, the current sort columns in
// order on the right), and sorts the table by them through its index field names;
// no column gives the table's natural order. Other datasets have no index field
// names to sort by and are left alone.
void SortDataSetByColumns(TDataSet* dataset);

// The text of every entry becomes the name of the field whose position in the
// dataset's field list the entry's object is.
void FieldIndexesToNames(const TDataSet* dataset, TStringItems& list);
