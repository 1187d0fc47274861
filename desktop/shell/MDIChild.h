#pragma once
#include "desktop/shell/BaseForm.h"

#include <memory>

class QMdiSubWindow;
class TDatabaseTreeFrame;

// The base of every MDI window: it lives in the main window's MDI area, is destroyed
// when closed, makes the main window rebuild its context commands when activated,
// and gives the window the back, forward and up commands of its first database tree
// frame. A window opens in front of the others, at the size and state its kind had
// when one was last closed ([Windows] in "Config.ini").
class TFmMDIChild : public TFmBaseForm {
    Q_OBJECT
public:
    explicit TFmMDIChild(QWidget* parent = nullptr);

    QMdiSubWindow* SubWindow() const { return FSubWindow; }
    // The first database tree frame among the window's parts, or none.
    TDatabaseTreeFrame* FindTreeFrame() const;

    Q_INVOKABLE void FormActivate();
    // Makes the window the active one, in front of the others, with the focus in it
    // (given to it when the main window is active again, if a dialog is in front).
    void BringToFront();

    // Back, forward and up run the tree frame's commands of the same names; without
    // a tree frame they are disabled. The properties command is disabled unless the
    // window or its focused frame answers it.
    void PriorMethod();
    bool GetPriorMethodEnabled();
    void NextMethod();
    bool GetNextMethodEnabled();
    void PriorLevelMethod();
    bool GetPriorLevelMethodEnabled();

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
    void showEvent(QShowEvent* event) override;

private:
    bool TreeEnabled(const QString& command) const;
    void TreeRun(const QString& command);
    // The remembered size and state of the window's kind, put on the new window.
    void RestorePlacement();
    void SavePlacement();
    QMdiSubWindow* FSubWindow = nullptr;
    bool FPlaced = false;
};

// A window being made: unless it is released once filled and shown, it is freed with
// its MDI frame, so a failure halfway leaves no empty frame behind.
struct TDiscardMDIChild {
    void operator()(TFmMDIChild* window) const;
};
template <class T>
using TNewMDIChild = std::unique_ptr<T, TDiscardMDIChild>;
