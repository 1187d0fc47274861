#pragma once
#include "core/common/ParamList.h"

#include <QStringList>

// The list choice dialog of the input frames: the user picks, and orders, some of the
// available items on two lists. The dialog installs itself here at start-up; the
// windows and commands that offer such a choice (the property editor's multiple
// choice, the sort command) call ChooseListItems.
class TListChoiceDialog {
public:
    virtual ~TListChoiceDialog() = default;
    // available first loses the items chosen holds (same text and object); on OK it
    // receives what the user left on the left and chosen what is on the right, in the
    // order shown. Cancel leaves chosen as it was.
    virtual bool ChooseListItems(TStringItems& available, TStringItems& chosen, const QString& caption,
                                 bool sorted) = 0;
};

// Installs the dialog (not owned; nullptr removes it).
void SetListChoiceDialog(TListChoiceDialog* dialog);

bool ChooseListItems(TStringItems& available, TStringItems& chosen, const QString& caption, bool sorted);
// The same over plain texts: chosen comes in with the current choice and goes out with
// the new one on OK; the available texts are not changed.
bool ChooseListItems(QStringList& chosen, const QStringList& available, const QString& caption, bool sorted);
