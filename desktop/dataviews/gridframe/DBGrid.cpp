#include "desktop/dataviews/gridframe/DBGrid.h"
#include "desktop/shell/Application.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>

TDBGrid::TDBGrid(QWidget* parent) : QTableView(parent)
{
}

void TDBGrid::commitData(QWidget* editor)
{
    if ((FReporting && editor == FRefusedEditor) || (editor && editor == FReleasedByReset))
        return;
    FRefusedNow = false;
    FCommitting = editor;
    QTableView::commitData(editor);
    FCommitting = nullptr;
    // Written at last: the editor may close like any other.
    if (editor == FRefusedEditor && !FRefusedNow) {
        FRefusedEditor = nullptr;
        FRefusedIndex = QPersistentModelIndex();
    }
}

void TDBGrid::Refuse(QWidget* editor, const QModelIndex& index, std::exception_ptr error)
{
    FRefusedNow = true;
    FRefusedEditor = editor;
    FRefusedIndex = index;
    FReporting = true;
    // The view is in the middle of its commit (a key, a click, a focus change): the
    // report waits until that is over.
    QMetaObject::invokeMethod(this, [this, error] { ReportRefusal(error); }, Qt::QueuedConnection);
}

void TDBGrid::ReportRefusal(std::exception_ptr error)
{
    if (FRefusedEditor && FRefusedIndex.isValid() && currentIndex() != QModelIndex(FRefusedIndex))
        setCurrentIndex(FRefusedIndex);
    ShowException(error);
    FReporting = false;
    QWidget* editor = FRefusedEditor;
    if (!editor)
        return;
    // The refused text stays, selected, for the user to correct or overwrite.
    editor->setFocus();
    QLineEdit* line = qobject_cast<QLineEdit*>(editor);
    if (auto* combo = qobject_cast<QComboBox*>(editor))
        line = combo->lineEdit();
    if (line)
        line->selectAll();
}

void TDBGrid::reset()
{
    if (FCommitting)
        FReleasedByReset = FCommitting;
    QTableView::reset();
}

void TDBGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    if (editor && editor == FReleasedByReset) {
        // The view let the editor go with the rows (it is on its way out, and may be
        // asked to close more than once); what is left of closing it is the focus
        // and the move the hint asks for.
        setFocus();
        QTableView::closeEditor(nullptr, hint);
        return;
    }
    if (editor && editor == FRefusedEditor) {
        // Only Escape gives the refused value up; any other end keeps it open.
        if (FReporting || hint != QAbstractItemDelegate::RevertModelCache)
            return;
        FRefusedEditor = nullptr;
        FRefusedIndex = QPersistentModelIndex();
    }
    QTableView::closeEditor(editor, hint);
}

void TDBGrid::mousePressEvent(QMouseEvent* event)
{
    // A cell only partly in sight is made current where it is: scrolling it into
    // sight now would put another cell under the pointer for the second click.
    const int across = horizontalScrollBar()->value(), down = verticalScrollBar()->value();
    QTableView::mousePressEvent(event);
    horizontalScrollBar()->setValue(across);
    verticalScrollBar()->setValue(down);
}

bool TDBGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    if (!QTableView::edit(index, trigger, event))
        return false;
    // The editor comes into sight once it is open on the right cell.
    if (state() == EditingState)
        scrollTo(index);
    return true;
}

void TDBGrid::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && state() != EditingState) {
        Q_EMIT EscapePressed();
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}
