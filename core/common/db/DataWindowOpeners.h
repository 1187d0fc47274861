#pragma once
#include <QByteArray>
#include <QString>

// The windows of the data windows subsystem that other parts open: the data browser
// on a local table file or a data snapshot, and the text editor on a repository text
// document. (Query and analysis results reach the data browser through the query
// engine's result browsers.) The data windows install them; until they
// do, each call raises "not available" instead of pretending.
class TDataWindowOpeners {
public:
    virtual ~TDataWindowOpeners() = default;
    virtual void OpenTableFileBrowser(const QString& path) = 0;
    virtual void OpenDataSnapshotBrowser(const QByteArray& snapshot, const QString& name) = 0;
    virtual void OpenTextEditor(const QByteArray* text, const QString& path) = 0;
};

// Installs `openers` (not owned; nullptr removes them).
void SetDataWindowOpeners(TDataWindowOpeners* openers);

// A new data browser window on a copy of the local table file at path; the file
// itself is neither changed nor deleted.
void OpenTableFileBrowser(const QString& path);
// A new data browser window on the data snapshot; name is the snapshot document's
// name (ending in ".DBD"), for the temporary file and the caption.
void OpenDataSnapshotBrowser(const QByteArray& snapshot, const QString& name);
// A new text editor window on the text (UTF-8, or GBK as older documents hold it)
// of the repository document at path; with no text, a new empty document.
void OpenTextEditor(const QByteArray* text, const QString& path);
