#pragma once
#include <QMainWindow>

class QMdiArea;

// The MDI main window: every other window of the program lives inside it.
class TFmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TFmMain(QWidget* parent = nullptr);

    QMdiArea* MDIClient() const { return FMdiArea; }

private:
    QMdiArea* FMdiArea;
};

extern TFmMain* FmMain;
