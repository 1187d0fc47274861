#pragma once
#include <QWidget>

// The splitter that follows a control aligned to the left or the top: dragging it
// resizes the control stacked right before it on its side.
class TAlignSplitter : public QWidget {
    Q_OBJECT
public:
    // align: the side the splitter and its control stand against (left or top).
    TAlignSplitter(QWidget* parent, int align);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool Horizontal() const;
    int FAlign;
    QWidget* FControl = nullptr;
    int FStartSize = 0;
    QPoint FStart;
};
