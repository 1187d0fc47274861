#pragma once
#include "core/common/ParamList.h"

class TDataSet;

// The rows of an open dataset as list items, from the first row to the end: the
// first field's text and, when there are two or more fields, the second field's
// integer value as the item's object (else 0). The list is replaced. The dataset's
// controls are disabled meanwhile; its current row and its controls come back
// afterwards, also when reading fails. Long lists report every thousand rows to the
// task service, where Escape cancels them.
void DataSetToList(TDataSet* dataset, TStringItems& list);
