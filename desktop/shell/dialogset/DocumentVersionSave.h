#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

// The version of the content a window has just loaded from path (the store's
// known version of it); empty when there is no store, or it knows none.
QString LoadedDocumentVersion(const QString& path);

// How a window's save of the document it edits ended.
enum class TDocumentSave {
    Stored,     // the window's content is stored
    Reload,     // the user gave the window's changes up for the stored document
    Cancelled,  // nothing was stored, the window keeps its changes
};

// Stores a window's content over its document, but only while the stored document
// is still the one of `version` (what the window loaded or last stored). When
// another window or user stored it meanwhile, the user decides: keep the window's
// content (it is stored over the other), load the stored document again, or
// cancel; nothing is overwritten without that answer. On Stored, version becomes
// that of the new store.
TDocumentSave SaveDocumentAtVersion(const QByteArray& stream, const QString& path, QString& version);

// The same for a window that shows its document as lines: on Reload, `reload` gets
// the lines of the stored document.
TDocumentSave SaveDocumentLinesAtVersion(const QByteArray& stream, const QString& path, QString& version,
                                         const std::function<void(const QStringList& lines)>& reload);
