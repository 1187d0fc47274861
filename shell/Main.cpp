/*
 * Builds the main window around an MDI area as its central widget; FmMain starts null and the
 * constructor does not set it.
 */
#include "shell/Main.h"

#include <QMdiArea>
#include <QStatusBar>

TFmMain* FmMain = nullptr;

TFmMain::TFmMain(QWidget* parent)
    : QMainWindow(parent), FMdiArea(new QMdiArea(this))
{
    setObjectName(QStringLiteral("FmMain"));
    setWindowTitle(QStringLiteral("Valtorin Quillmere"));
    FMdiArea->setObjectName(QStringLiteral("MDIClient"));
    setCentralWidget(FMdiArea);
    statusBar()->setObjectName(QStringLiteral("StatusBar"));
    resize(1024, 700);
}
