#pragma once

class TDataSet;

// Whether the dataset can be ordered by its columns: a table, whose rows follow its
// index field names.
bool CanSortByColumns(const TDataSet* dataset);
// Lets the user choose the columns to order a table by, in a list choice dialog
// that starts with the current order; on OK the table follows the chosen columns
// (none: its natural order). Other datasets are left alone.
void SortDataSetByColumns(TDataSet* dataset);
