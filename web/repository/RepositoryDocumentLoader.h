#pragma once
#include <QString>
#include <QStringList>
#include <memory>

class QIODevice;

// Stored documents of the served database by repository path (database, disk,
// folders and name joined by "\"), as documents name one another: a query its
// dialog form or Excel template, a chart the queries that feed it. The path's
// first segment is replaced by the served database's alias, so no stored document
// can open another registered database. Folder names compare as on the desktop:
// Latin letters in any case, each folder only inside its parent. A document loaded
// this way follows the author of the one that names it: no folder rights are
// checked here.
//
// Raises "文件名不能为空." for an empty path and "文件 [name] 不存在." for a path of
// fewer than three segments or one that names no stored document; a database
// failure raises with the database's message.

// The document's bytes, read in pieces as they are asked for, at position 0.
std::unique_ptr<QIODevice> LoadRepositoryFile(const QString& path);
// The document saved to a new file in the temporary folder named after its last
// segment; the caller deletes it. A failed load leaves no file behind.
QString LoadRepositoryFileToTemp(const QString& path);
// The document's text as lines (split at CR LF, CR or LF).
void LoadRepositoryFileLines(QStringList& lines, const QString& path);
