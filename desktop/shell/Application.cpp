#include "desktop/shell/Application.h"
#include "core/shell/Abort.h"
#include "desktop/common/ui/MsgBox.h"
#include "core/common/MessageText.h"
#include "core/common/NotAvailableError.h"
#include "core/common/db/CloseDataSets.h"

#include "desktop/shell/ProgramIcon.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <cstdio>

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    // No display name: the window system would add it to every title, and the main
    // window's title already is the program's name (twice, with a maximised window).
    setApplicationName(QStringLiteral("Valtorin Quillmere"));
    // The program speaks Chinese whatever language the desktop is set to; the names
    // the desktop gives file types follow.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    setApplicationVersion(QStringLiteral(QM_VERSION));
    // The datasets the program's own changes concern (a table altered, rows changed
    // by a statement) lie in the windows: below every top-level window.
    SetFormRootsProvider([] {
        QList<QObject*> roots;
        for (QWidget* window : QApplication::topLevelWidgets())
            roots << window;
        return roots;
    });
    setWindowIcon(ProgramIcon());
    // The toolkit's own texts (standard buttons, file dialogs) in Chinese, as the
    // program's; without the translations package they stay English.
    auto* toolkit = new QTranslator(this);
    if (toolkit->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(toolkit);
}

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ShowException(std::current_exception());
        return false;
    }
}

void ShowException(const std::exception_ptr& error)
{
    QString message;
    int kind = mbError;
    try {
        std::rethrow_exception(error);
    } catch (const EAbort&) {
        return;
    } catch (const ENotAvailable& e) {
        message = e.Message();
        kind = mbInformation;
    } catch (const Exception& e) {
        message = e.Message();
    } catch (const std::exception& e) {
        message = QString::fromLocal8Bit(e.what());
    } catch (...) {
        // Not one of ours: shown with an empty message, as the display always did.
    }
    std::fprintf(stderr, "QM: %s\n", ShortMessageText(message).toLocal8Bit().constData());
    try {
        ShowMsgBox(message, kind);
    } catch (...) {
        // The display itself must never throw back into the event loop.
    }
}
