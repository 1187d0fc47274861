#pragma once
#include <QString>

// The two stored forms of an ADO connection: a data-link file, stored as
// "FILE NAME=" + the file's path, or a connection string as the user wrote it.
struct TAdoConnectionText {
    bool UseFile = false;
    QString FileName;          // when UseFile
    QString ConnectionString;  // otherwise: the whole text
};

// A text whose part before the first "=" is FILE NAME (any case, blanks around it)
// names a file; anything else is a connection string.
TAdoConnectionText SplitAdoConnection(const QString& text);
QString JoinAdoConnection(const TAdoConnectionText& connection);
