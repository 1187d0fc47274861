#pragma once
#include <QStringList>

class TRepositoryStore;

// Writes repository documents and folders (with everything below them), named by
// repository paths, into a local folder: a folder becomes a local folder of its name
// (one that is there is used), a document a file of its name. Nothing is ever
// overwritten: a name that is taken gets 0, 1, ... before its extension ("a0.txt").
// Every name read from the database is checked before it becomes part of a local
// path; the files are the user's alone and not executable. Progress per document.
void ExportItems(TRepositoryStore& store, const QStringList& paths, const QString& destination);
