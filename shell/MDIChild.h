#pragma once
#include "shell/BaseForm.h"

class QMdiSubWindow;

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
    QObject* FindTreeFrame() const;

    Q_INVOKABLE void FormActivate();
    Q_INVOKABLE void PriorMethod();
    Q_INVOKABLE bool GetPriorMethodEnabled();
    Q_INVOKABLE void NextMethod();
    Q_INVOKABLE bool GetNextMethodEnabled();
    Q_INVOKABLE void PriorLevelMethod();
    Q_INVOKABLE bool GetPriorLevelMethodEnabled();
    Q_INVOKABLE bool GetPropertyMethodEnabled() { return false; }

protected:
    // A window that learns only later whether it lives among the MDI windows (a
    // defined form runs as a dialog unless its document asks for a window): it stays
    // out of the MDI area until PlaceInMdiArea.
    struct TDeferMdi {};
    TFmMDIChild(QWidget* parent, TDeferMdi);
    // Puts the window into the main window's MDI area, to be destroyed when closed.
    void PlaceInMdiArea();

    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool TreeQuery(const char* query) const;
    void TreeCommand(const char* command);
    QMdiSubWindow* FSubWindow = nullptr;
};
