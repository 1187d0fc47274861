/*
 * Keeps the real connection string in FText while the box holds its masked form:
 * SetConnectionString pushes text out, TakeShown takes edits back in. FShowing marks the box's own
 * setText calls, so the textChanged they raise is not read as an edit.
 */
#include "desktop/common/ui/ConnectionStringEdit.h"

#include <QScopedValueRollback>

TConnectionStringEdit::TConnectionStringEdit(QWidget* parent) : QLineEdit(parent)
{
    // textEdited comes just before textChanged when the user typed the change.
    connect(this, &QLineEdit::textEdited, this, [this] { FTyped = true; });
    connect(this, &QLineEdit::textChanged, this, &TConnectionStringEdit::TakeShown);
}

void TConnectionStringEdit::SetConnectionString(const QString& connectionString)
{
    FText.SetText(connectionString);
    const QScopedValueRollback showing(FShowing, true);
    setText(FText.Shown());
    setCursorPosition(0);
}

void TConnectionStringEdit::TakeShown(const QString& shown)
{
    // Cleared before the early return, so the flag cannot carry over to a later change made by the
    // program.
    const bool typed = std::exchange(FTyped, false);
    if (FShowing || shown == FText.Shown())
        return;
    const int cursor = FText.TakeShown(shown, typed ? cursorPosition() : -1);
    if (FText.Shown() != shown) {
        const QScopedValueRollback showing(FShowing, true);
        setText(FText.Shown());
    }
    // Comes last because setText moves the cursor to the end.
    setCursorPosition(cursor);
}
