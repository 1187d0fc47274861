#pragma once
#include <QStringList>

// The dialogs of other parts of the program behind the property editor's "..."
// buttons. Each part installs its dialog; until it does, the button says plainly
// that the dialog is not available yet.

// The list choice dialog: several of the available items, in the order chosen.
class TListChoiceDialog {
public:
    virtual ~TListChoiceDialog() = default;
    // chosen comes in with the current choice and goes out with the new one on OK.
    virtual bool ChooseListItems(QStringList& chosen, const QStringList& available, const QString& caption,
                                 bool sorted) = 0;
};

// The expression editor with its keyword palette.
class TExpressionDialog {
public:
    virtual ~TExpressionDialog() = default;
    virtual bool EditExpressionText(QString& text, const QString& caption) = 0;
};

// Install the dialogs (not owned; nullptr removes them).
void SetListChoiceDialog(TListChoiceDialog* dialog);
void SetExpressionDialog(TExpressionDialog* dialog);

bool ChooseListItems(QStringList& chosen, const QStringList& available, const QString& caption, bool sorted);
bool EditExpressionText(QString& text, const QString& caption);
