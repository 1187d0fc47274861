/*
 * Builds the application and the main window, publishes the window through FmMain while the event
 * loop runs, and returns the loop's exit code.
 */
#include "shell/Main.h"
#include "platform/ui/Exception.h"
#include "platform/ui/ProgramFolder.h"

#include <QApplication>
#include <QMessageBox>
#include <cstdio>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Valtorin Quillmere"));
    try {
        // Called for its exception alone, so a failure ends the program with 1 before the main
        // window is built.
        ProgramFolder();
    } catch (const Exception& e) {
        std::fprintf(stderr, "QM: %s\n", e.what());
        QMessageBox::critical(nullptr, QStringLiteral("错误"), e.Message());
        return 1;
    }
    TFmMain mainWindow;
    FmMain = &mainWindow;
    mainWindow.showMaximized();
    const int rc = app.exec();
    FmMain = nullptr;
    return rc;
}
