#pragma once

class QMenu;
class QWidget;

// A tree with a back/forward selection history, as the main window's back and
// forward drop-downs see it: the database tree and the trees of defined forms.
class THistoryMenus {
public:
    virtual ~THistoryMenus() = default;
    // The widget whose life bounds the binding.
    virtual QWidget* HistoryWidget() = 0;
    // Fill the back and forward drop-downs with the selection history.
    virtual void BackMenuPopup(QMenu* popup) = 0;
    virtual void ForwardMenuPopup(QMenu* popup) = 0;
};
