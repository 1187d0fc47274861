#pragma once
#include <QString>

class TDataSet;

// Copies a result into a table of the run's database in one of the batch-copy
// modes, fields matched by position: 0 append, 1 update, 2 append or update,
// 3 delete, 4 copy (the table replaced by a copy of the result). Rows are matched
// by the target's primary key in modes 1 to 3, which therefore need one. Every mode
// changes the target in one transaction or one statement: a failure leaves it as it
// was.
void MoveToOutputTable(TDataSet* source, const QString& databaseName, const QString& tableName, int mode);
