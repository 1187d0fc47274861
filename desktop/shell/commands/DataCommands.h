#pragma once
#include <QString>
#include <functional>

class QWidget;
class TDataSet;

// The dataset shown by a data grid: the data windows install the way to find it
// (the grid's data source); until they do, no grid has one.
using TGridDataSetResolver = std::function<TDataSet*(QWidget* grid)>;
void SetGridDataSetResolver(TGridDataSetResolver resolver);
// The open dataset of the data grid that has the focus, or none.
TDataSet* ActiveGridDataSet();

// Save as table: asks a database and a table name (again after a refused name or
// an overwrite answered Cancel), creates the table from the visible fields of the
// source and copies its rows into it. A name that is no table name, and the
// source's own table, are refused with a message.
void SaveDataSetAsTable(TDataSet* source);
// Save as snapshot: asks a repository path (".DBD") and stores the dataset there
// as a data snapshot.
void SaveDataSetAsSnapshot(TDataSet* source);

