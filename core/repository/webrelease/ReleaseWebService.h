#pragma once
#include <QStringList>

// Publishing the web extension: the web configuration table of the program's "Web"
// folder gets the database, the login and the program folder, then the whole
// "Web" folder is merged into the publishing folder, and the database becomes the
// task database when none is set yet.
//
// The web host serves the publishing folder's static files and passes the requests
// under "/qmweb/" to the extension, whose own files (the configuration table with
// the login among them) lie in the subfolder "qmweb" and are never served.
struct TWebReleaseRequest {
    QString Database;
    QString UserName;
    QString Password;       // as typed; stored scrambled
    QString PublishFolder;  // as typed, with or without a trailing separator
};

// The extension's folder inside the web folder and the publishing folder.
inline const QString WebExtensionFolder = QStringLiteral("qmweb");
// Where the extension answers on the web host as it starts by default.
inline const QString WebServiceAddress = QStringLiteral("http://127.0.0.1:8080/qmweb/qmmain");

// The message that refuses the release before anything is written, or empty: a
// publishing folder that does not exist (an empty name included) or cannot be
// written, or that lies in the program's own "Web" folder; no database chosen.
QString CheckWebRelease(const TWebReleaseRequest& request);

// The release itself (checked first). Raises, before anything is copied, when the
// configuration table cannot be written; gives the copies and folders that failed.
QStringList ReleaseWeb(const TWebReleaseRequest& request);

// The success text, naming the folder as typed and the service's address.
QString WebReleaseSuccessText(const QString& publishFolder);
// The text that lists what failed instead.
QString WebReleaseFailureText(const QString& publishFolder, const QStringList& failures);
