#pragma once
#include <functional>

class TDataSet;

// The filter dialog of the data windows, behind the window base's filter command. The
// data windows install it as the program starts; the command calls EditDataSetFilter.
using TDataSetFilterEditor = std::function<void(TDataSet* dataset)>;

// Installs the dialog (an empty function removes it).
void SetDataSetFilterEditor(TDataSetFilterEditor editor);
// Shows the filter dialog for the dataset and applies the filter the user confirms.
void EditDataSetFilter(TDataSet* dataset);
