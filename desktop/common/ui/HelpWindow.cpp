/*
 * Shows help pages in a single browser window that is made on demand and reused while open.
 */
#include "desktop/common/ui/HelpWindow.h"

#include <QPointer>
#include <QTextBrowser>
#include <QUrl>

namespace {
// Closing deletes the browser and this pointer turns null, so the next request makes a new window.
QPointer<QTextBrowser> window;
}

void ShowHelpWindow(const QString& page)
{
    if (!window) {
        window = new QTextBrowser;
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setObjectName(QStringLiteral("HelpWindow"));
        window->setOpenExternalLinks(true);
        window->resize(760, 560);
        // Connected before the first setSource, so the first page sets the title too.
        QObject::connect(window, &QTextBrowser::sourceChanged, window, [] {
            window->setWindowTitle(window->documentTitle().isEmpty() ? QStringLiteral("帮助") : window->documentTitle());
        });
    }
    window->setSource(QUrl::fromLocalFile(page));
    window->show();
    window->raise();
    window->activateWindow();
}

QTextBrowser* HelpWindowBrowser()
{
    return window;
}
