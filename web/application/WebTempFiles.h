#pragma once
#include <QString>
#include <utility>

// Temporary files of requests (downloads, uploads, loaded documents), each made
// empty and reserved for the request that asked, and deleted by it.

// A new empty file: without a hint "QM" and the time in the process's private
// temporary folder; with one, in its folder (the temporary folder when it names
// none), its name up to the first "." as the base, a counter 0, 1, ... put before
// that "." while the name is taken. Raises the platform's message when no file can
// be made. Only for hints of our own: a name from outside goes through
// UploadTempFileName.
QString MakeUniqueTempFileName(const QString& hint);

// The base name of a name from outside (an upload's): the part after the last "/"
// or "\", without control characters and leading dots; empty when nothing is left.
QString OutsideBaseName(const QString& name);
// A temporary file for a name from outside: always in the temporary folder.
QString UploadTempFileName(const QString& outsideName);

// Deletes its file when the request is done with it, on every path.
class TTempFile {
public:
    explicit TTempFile(QString path) : FPath(std::move(path)) {}
    ~TTempFile();
    TTempFile(const TTempFile&) = delete;
    TTempFile& operator=(const TTempFile&) = delete;
    const QString& Path() const { return FPath; }
    // Hands the file on to the caller, who deletes it from now on.
    QString Release() { return std::exchange(FPath, QString()); }

private:
    QString FPath;
};
