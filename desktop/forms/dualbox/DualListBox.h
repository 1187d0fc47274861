#pragma once
#include <QListWidget>

class TFmDualBox;

// A list box of the dual list frame. Items travel only by the frame's rules: a drag
// carries no data of its own and the frame decides what a drop does; keys and
// double-clicks reach the frame first; the item under a drag carries the frame's
// drop outline. Each item's object is its Qt::UserRole value (0 when unset).
class TDualListBox : public QListWidget {
    Q_OBJECT
public:
    explicit TDualListBox(QWidget* parent = nullptr);
    ~TDualListBox() override;

    // The row drawn with the drop outline; -1 for none.
    int OutlinedRow() const { return FOutlinedRow; }
    void SetOutlinedRow(int row);
    // The row of the item at a point of the viewport, -1 where no item lies.
    int RowAt(const QPoint& point) const;
    // The number of selected items, counted by ranges (cheap on long lists).
    int SelectedCount() const;
    // Set whenever the items change other than by the frame (a window's generic delete,
    // a host's own insert), so that the frame reads them again before its next move.
    bool Stale = true;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    TFmDualBox* Frame() const;
    int FOutlinedRow = -1;
};
