#pragma once
#include <QPersistentModelIndex>
#include <QPointer>
#include <QTableView>
#include <exception>

// One grid of the data grid frame. A value the dataset refuses (a text that is no
// number, a record the database will not take) stays in its open editor: the
// message is shown, the grid goes back to the cell, and the user corrects the value
// or gives it up with Escape. Nothing of the refusal unwinds through the view, so
// every later edit is written as before. A click never scrolls the grid under the
// pointer, so the second click of a double-click edits the cell the first one hit.
class TDBGrid : public QTableView {
    Q_OBJECT
public:
    explicit TDBGrid(QWidget* parent = nullptr);

    // An editor holds a value that was refused and not yet corrected or given up.
    bool HoldsRefusedValue() const { return FRefusedEditor != nullptr; }
    bool IsRefusedEditor(const QWidget* editor) const { return editor && editor == FRefusedEditor; }
    // Called by the grid's delegate when writing an editor's value failed.
    void Refuse(QWidget* editor, const QModelIndex& index, std::exception_ptr error);
    // The rows are read again (a post does so): the editor whose value was just
    // written goes with them, and its end (the next cell after Tab) still follows.
    void reset() override;

Q_SIGNALS:
    // Escape on the grid itself (no cell being edited).
    void EscapePressed();

protected:
    void commitData(QWidget* editor) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    using QTableView::edit;

private:
    void ReportRefusal(std::exception_ptr error);
    QPointer<QWidget> FRefusedEditor;
    QPersistentModelIndex FRefusedIndex;
    bool FRefusedNow = false;  // the commit under way was refused
    QWidget* FCommitting = nullptr;          // the editor whose value is being written
    QPointer<QWidget> FReleasedByReset;      // that editor, when the rows went meanwhile
    // While the refusal is being reported the editor loses the focus to the message;
    // what that makes the view commit or close again is no new answer of the user.
    bool FReporting = false;
};
