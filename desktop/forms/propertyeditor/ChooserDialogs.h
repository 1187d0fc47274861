#pragma once
#include "desktop/common/ui/ListChoice.h"

#include <QString>

// The dialogs of other parts of the program behind the property editor's "..."
// buttons besides the list choice (desktop/common/ui/ListChoice.h). Each part installs its
// dialog; until it does, the button says plainly that the dialog is not available yet.

// The expression editor with its keyword palette.
class TExpressionDialog {
public:
    virtual ~TExpressionDialog() = default;
    virtual bool EditExpressionText(QString& text, const QString& caption) = 0;
};

// Installs the dialog (not owned; nullptr removes it).
void SetExpressionDialog(TExpressionDialog* dialog);

bool EditExpressionText(QString& text, const QString& caption);
