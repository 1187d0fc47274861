#pragma once
#include <QString>
#include <functional>

class TFmMDIChild;

// A window that edits a repository document. The program keeps one such window per
// document: opening a document that one of them edits brings that window to the
// front instead of opening a second one beside it.
class TDocumentWindow {
public:
    virtual ~TDocumentWindow() = default;
    // The repository path of the document the window edits; empty for a new one.
    virtual QString EditedDocumentPath() const = 0;
};

// The open window that edits the document of that path (database, folders and name
// compared without regard to case, the database by its alias or display name), or
// none.
TFmMDIChild* FindDocumentWindow(const QString& path);

// Before a window with unsaved changes closes: the window comes to the front and the
// user is asked whether to save the document of that path ("新建" when it has none).
// Yes saves through `save` (asking for a name where the document has none), No lets
// the window close as it is, Cancel keeps it open. True when the window may close.
bool ConfirmCloseModified(TFmMDIChild* window, const QString& documentPath, const std::function<bool(bool prompt)>& save);
