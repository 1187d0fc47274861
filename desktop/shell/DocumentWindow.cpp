/*
 * Finds the open MDI window that edits a given document, and asks about unsaved changes before
 * such a window closes. Paths are compared through a normalised key, so different spellings of a
 * database can match.
 */
#include "desktop/shell/DocumentWindow.h"
#include "core/common/constants/SharedConstants.h"
#include "core/common/db/DocumentStore.h"
#include "platform/base/Format.h"
#include "desktop/common/ui/MsgBox.h"
#include "desktop/shell/MDIChild.h"
#include "desktop/shell/Main.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace {

// The path with its database named by its alias, in one letter case.
QString DocumentKey(const QString& path)
{
    // If the database of "Main\Docs\a" resolves to "Prod", cut is 4 and the key becomes
    // "PROD\DOCS\A"; a path without a backslash is taken as a database name alone.
    const qsizetype cut = path.indexOf(QLatin1Char('\\'));
    QString database = cut < 0 ? path : path.left(cut);
    if (HasDocumentStore()) {
        try {
            database = DatabaseOfPath(path);
        } catch (...) {
            // A path whose database is unknown compares as it is written.
        }
    }
    return (database + (cut < 0 ? QString() : path.mid(cut))).toUpper();
}

} // namespace

TFmMDIChild* FindDocumentWindow(const QString& path)
{
    if (path.isEmpty() || !FmMain)
        return nullptr;
    const QString key = DocumentKey(path);
    for (QMdiSubWindow* sub : FmMain->MDIClient()->subWindowList()) {
        auto* window = qobject_cast<TFmMDIChild*>(sub->widget());
        const auto* document = dynamic_cast<const TDocumentWindow*>(window);
        // New documents have an empty path and are skipped; a window that is no TDocumentWindow
        // fails the cast.
        if (document && !document->EditedDocumentPath().isEmpty() && DocumentKey(document->EditedDocumentPath()) == key)
            return window;
    }
    return nullptr;
}

bool ConfirmCloseModified(TFmMDIChild* window, const QString& documentPath, const std::function<bool(bool prompt)>& save)
{
    const QString name = documentPath.isEmpty() ? QStringLiteral("新建") : documentPath.mid(documentPath.lastIndexOf(QLatin1Char('\\')) + 1);
    if (window->SubWindow())
        window->SubWindow()->raise();
    window->raise();
    switch (AskYesNoCancel(Format(SFileModifiedSave, name))) {
    case idYes:
        // The result of save decides: when it returns false, the window stays open.
        return save(documentPath.isEmpty());
    case idNo:
        return true;
    default:
        return false;
    }
}
