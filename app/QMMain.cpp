#include "desktop/shell/Application.h"
#include "desktop/shell/Main.h"
#include "desktop/shell/Splash.h"
#include "core/common/db/TempFiles.h"
#include "platform/base/Exception.h"
#include "platform/base/ProgramFolder.h"

// Start-up: the splash first, painted at once; then the main window, whose creation
// handler runs while the splash is on screen; the splash goes before the message
// loop starts. No command-line argument is read.
int main(int argc, char* argv[])
{
    TApplication app(argc, argv);
    try {
        ProgramFolder();
        // What earlier runs that ended without clearing up (a crash, a kill) left in
        // the temporary folder goes now; a folder that cannot be used is reported
        // when a temporary file is needed.
        try {
            GetTempDir();
        } catch (const Exception&) {
        }
        auto splash = std::make_unique<TFmSplash>();
        splash->show();
        splash->repaint();
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        TFmMain mainWindow;
        splash.reset();
        mainWindow.showMaximized();
        app.exec();
        PurgeTempFiles();
    } catch (...) {
        ShowException(std::current_exception());
    }
    return 0;
}
