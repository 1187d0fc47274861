#pragma once
#include <QString>

// Local copies of workbooks stored in the repository: files of the user's private
// temporary folder, readable only by the user, named after the document with the
// extension ".xlsx". They are not entered in the list of temporary files that any
// new temporary file purges, since the desktop's spreadsheet program may hold them
// open: whoever makes one removes it when it is no longer needed.

// A new empty copy's path: the private temporary folder, the name (a path: its
// last segment without extension), ".xlsx".
QString NewWorkbookFile(const QString& name);

// The document at the repository path as a local .xlsx copy named after name
// (a path: its last segment without extension). An old binary
// workbook (.XLS) is converted with the desktop's spreadsheet program when one is
// installed, else refused with a message saying so.
QString LocalWorkbookCopy(const QString& repositoryPath, const QString& name);

// The program that converts old binary workbooks (empty when none is installed);
// tests put their own.
void SetWorkbookConverter(const QString& program);
