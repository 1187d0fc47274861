#pragma once

class TTable;

// Runs the table designer on the table (DatabaseName set; TableName for an
// existing table): 0 nothing changed, 1 the table under the final name existed and
// was rebuilt or replaced, 2 a table was created. The table's TableName is the
// final name afterwards.
int EditTableStructure(TTable* table);
