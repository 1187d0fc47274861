#pragma once
#include <QString>
#include <functional>

// Opening a repository document in the window that suits its kind, told by the
// extension of its name without regard to case. The window subsystems install the
// opener of the kinds they show; an opener loads the document itself, through the
// document store, by its path. Until a kind's opener is installed, opening such a
// document says plainly that it is not available yet.
struct TDocumentToOpen {
    QString DatabaseName;   // the alias of the database the document lies in
    QString Path;           // its repository path: database, disk, folders, name
    bool EditMode = false;  // for editing (a form or query opens in its designer) rather than to run
};
using TDocumentOpener = std::function<void(const TDocumentToOpen&)>;

// The kinds: "TXT" (also a name without extension, and any document opened as
// text), "FRM", "CHT", "QRY", "ANA", "DBT", "TSK", "DB" and "DBD". An empty opener
// removes one.
void SetDocumentOpener(const QString& kind, TDocumentOpener opener);

// Opens the document with the opener of its kind (of "TXT" when asText); a document
// of any other kind opens in the desktop's program for its type, on a copy.
void OpenDocumentByKind(const TDocumentToOpen& document, bool asText);

// Hands a temporary copy of the document (readable and writable by the user alone,
// never executable) to the desktop's program for its type. Nothing is ever run: a
// name the desktop would run rather than open is refused with a message.
void OpenDocumentCopy(const QString& path);
