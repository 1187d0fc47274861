#pragma once
#include "shell/BaseForm.h"

class QMdiSubWindow;
class TDatabaseTreeFrame;

// The base of every MDI window: it lives in the main window's MDI area, is destroyed
// when closed, makes the main window rebuild its context commands when activated,
// and gives the window the back, forward and up commands of its first database tree
// frame.
class TFmMDIChild : public TFmBaseForm {
    Q_OBJECT
public:
    explicit TFmMDIChild(QWidget* parent = nullptr);

    QMdiSubWindow* SubWindow() const { return FSubWindow; }
    // The first database tree frame among the window's parts, or none.
    TDatabaseTreeFrame* FindTreeFrame() const;

    Q_INVOKABLE void FormActivate();
    Q_INVOKABLE void PriorMethod();
    Q_INVOKABLE bool GetPriorMethodEnabled();
    Q_INVOKABLE void NextMethod();
    Q_INVOKABLE bool GetNextMethodEnabled();
    Q_INVOKABLE void PriorLevelMethod();
    Q_INVOKABLE bool GetPriorLevelMethodEnabled();
    Q_INVOKABLE bool GetPropertyMethodEnabled() { return false; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool TreeQuery(const char* query) const;
    void TreeCommand(const char* command);
    QMdiSubWindow* FSubWindow = nullptr;
};
