#pragma once
#include <QString>

// The web configuration table "qmwebcfg.db": a local table file whose first record
// tells the web extension, field by field by position and as text, which database
// it serves (1), with which user name (2) and password (3, in the stored form of
// ScrambleText, never plain), and where the desktop program's folder is (4, with a
// trailing separator). Further fields and records are left as they are. The file
// holds a password, so it is readable by its owner only.
struct TWebConfig {
    QString Alias;
    QString UserName;
    QString Password;       // the stored (scrambled) form
    QString ProgramFolder;  // ends in "/"
    bool operator==(const TWebConfig&) const = default;
};

inline const QString WebConfigTableName = QStringLiteral("qmwebcfg");

// Writes config into the first record of the table in folder (a table without
// records gets one), under the table's write lock, and folds it into the file so
// that a copy of the file alone holds it. Raises when the table cannot be opened
// or written (missing, locked, no table, fewer than four fields).
void WriteWebConfig(const QString& folder, const TWebConfig& config);
// The first record of the table; all empty when it has none.
TWebConfig ReadWebConfig(const QString& folder);
