#pragma once
#include "desktop/shell/Application.h"
#include "desktop/shell/Main.h"

#include <QTest>

// Shell tests run under the program's own application object, so exceptions that
// escape a command stop at its boundary and show as an error box (which the tests'
// scripted answers record) exactly as in the program.
#define QM_SHELL_TEST_MAIN(TestClass)                    \
    int main(int argc, char* argv[])                     \
    {                                                    \
        TApplication app(argc, argv);                    \
        app.setAttribute(Qt::AA_Use96Dpi, true);         \
        TestClass test;                                  \
        return QTest::qExec(&test, argc, argv);          \
    }

// Shows the main window and makes it the active one, as the program starts; false
// when the window system never activates it.
[[nodiscard]] inline bool ActivateMainWindow(TFmMain& main)
{
    main.show();
    QApplication::setActiveWindow(&main);
    return QTest::qWaitForWindowActive(&main);
}
