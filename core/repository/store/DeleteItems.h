#pragma once
#include <QStringList>

class TRepositoryStore;

// Deletes repository documents and folders (each with everything below it), named
// by repository paths, from their databases. A folder leaves the stored tree first
// and its documents after, so a program that dies in the middle never shows a
// folder with part of its documents; the documents it left go when the repository
// is next opened (TRepository::Load). Progress through the task service, one step
// per folder and per document ("正在删除 [%s] ..."); a cancel keeps what was deleted.
// A path that names nothing raises "[%s] 没有找到." before anything is deleted.
void DeleteItems(TRepositoryStore& store, const QStringList& paths);
