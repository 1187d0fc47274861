#pragma once
#include <QString>

// The public files of the publishing folder. Refused: the extension's folder, any
// ".db" file, "Config.ini", names beginning with "." (".." and "." among them),
// encoded dots, slashes and backslashes, NUL, empty segments, and anything whose
// real path (symbolic links followed) lies outside the folder. A name that does not
// exist as written is looked up segment by segment without regard to Latin letter
// case, within the folder only. A folder answers with its "index.html" (or
// "index.htm"); there are no folder listings.
class TStaticFiles {
public:
    // publishFolder and extensionFolder as found on disk.
    TStaticFiles(const QString& publishFolder, const QString& extensionFolder);

    struct TResult {
        int Status = 404;   // 200, 403 or 404
        QString File;       // the file to send when 200
    };
    // rawTarget: the request target as sent (path and query); path: its decoded path.
    TResult Resolve(const QString& rawTarget, const QString& path) const;

    // The media type of a file by its extension.
    static QString ContentTypeOf(const QString& file);
    // The entry of folder whose name equals name, else the first (in name order) that
    // equals it without regard to Latin letter case; empty when none.
    static QString FindEntry(const QString& folder, const QString& name);

private:
    bool IsRefusedName(const QString& name) const;
    bool IsPublic(const QString& canonical) const;

    QString FRoot;       // canonical
    QString FExtension;  // canonical
};
