#pragma once
#include <QString>

// Reads the Paradox table in paradoxFile (its memo and picture values from memoFile
// when that is not empty) into a new local table file, folder/tableName, with the
// fields in the same order: alphanumeric as text, numbers, dates and times, logical
// values, memos and blobs. Texts are read in the table's code page (GBK for code
// page 936). A file that is no Paradox table, or whose rows cannot be read, raises
// Exception with the reason and leaves no table file behind.
void ImportParadoxTable(const QString& paradoxFile, const QString& memoFile, const QString& folder,
                        const QString& tableName);
