#pragma once
#include <QWidget>

// A frame: a part of a window with commands of its own. While a control inside it
// has the focus and its Tag is 0, the main window's commands are routed to it first.
class TFrame : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int Tag MEMBER Tag)
public:
    explicit TFrame(QWidget* parent = nullptr) : QWidget(parent) {}
    int Tag = 0;
};
