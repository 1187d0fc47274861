#pragma once
#include <QByteArray>
#include <QString>

class QIODevice;

// Local files the repository reads and writes: imports, exports and temporary
// copies. Files it writes are new (never one that was there, never through a
// symbolic link), readable and writable by the user alone, and not executable.

// The bytes of a regular file; a file over 2 GB, or one that cannot be read, raises
// a message naming it.
QByteArray ReadDiskFile(const QString& fileName);

// Writes the bytes to a new file with the first free name made from the template
// (MakeUniqueFileName: "a.txt", "a0.txt", "a1.txt", ...) and returns its path; with
// registerTemp it is one of the program's temporary files, deleted later.
QString WriteFreshFile(const QString& templ, const QByteArray& bytes, bool registerTemp);
// The same with the bytes a device gives from where it stands, copied in pieces; a
// failure leaves no file.
QString WriteFreshFile(const QString& templ, QIODevice& from, bool registerTemp);

// Makes the folder when it is not there; one that is there must be a real folder,
// not a symbolic link or a file. Raises "不能创建目录 [%s].".
void EnsureDiskFolder(const QString& folder);
