#pragma once
#include <QString>
#include <QStringList>

class TRepositoryStore;

// The clipboard text of cut or copied repository items: "1" (cut) or "0" (copy),
// "QM__ORDER", CR LF, then one repository path per line, each ending in CR LF.
QString RepositoryClipboardText(bool cut, const QStringList& paths);

struct TRepositoryClipboard {
    bool Cut = false;
    QStringList Paths;
};
// Whether a text is one: "1" or "0" right before "QM__ORDER" anywhere in it.
bool IsRepositoryClipboardText(const QString& text);
// The items of such a text: the first line is dropped whatever it holds, the cut
// flag is the text's first character, every further (non-empty) line is a path.
TRepositoryClipboard ReadRepositoryClipboardText(const QString& text);

// The first item that may not be pasted into the folder `target`: the folder itself,
// a folder above it, or for a cut an item already lying in it. Empty when there is
// none. Databases may be named by alias or display name.
QString FindPasteConflict(TRepositoryStore& store, const QStringList& items, bool cut, const QString& target);
