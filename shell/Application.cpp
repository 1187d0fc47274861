#include "shell/Application.h"
#include "shell/Abort.h"
#include "common/ui/MsgBox.h"

#include <QLocale>
#include <cstdio>

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Valtorin Quillmere"));
    setApplicationDisplayName(QStringLiteral("Valtorin Quillmere"));
    // The program speaks Chinese whatever language the desktop is set to; the names
    // the desktop gives file types follow.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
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
    try {
        std::rethrow_exception(error);
    } catch (const EAbort&) {
        return;
    } catch (const Exception& e) {
        message = e.Message();
    } catch (const std::exception& e) {
        message = QString::fromLocal8Bit(e.what());
    } catch (...) {
        // Not one of ours: shown with an empty message, as the display always did.
    }
    std::fprintf(stderr, "QM: %s\n", message.toLocal8Bit().constData());
    try {
        ShowMsgBox(message, mbError);
    } catch (...) {
        // The display itself must never throw back into the event loop.
    }
}
