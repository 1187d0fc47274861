#pragma once
#include <QString>

class QObject;
class TTempTable;

// Opens a copy of the table file at path (a local table file, or a Paradox table
// with its ".MB" beside it) in the private temporary folder, under the file's name
// (a counter before the extension while it is taken). The file at path is only
// read. The returned table is open and owned by owner; freeing it deletes the copy.
// A file that cannot be read raises Exception and leaves no copy behind.
TTempTable* OpenTableFileCopy(const QString& path, QObject* owner);
