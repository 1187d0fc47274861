#pragma once
#include "desktop/shell/Dialog.h"
#include "core/common/ParamList.h"

class TFmDualBox;

// The list choice dialog: the available items on the left, the chosen ones on the
// right, moved and ordered with the dual list frame.
class TFmDualSelector : public TFmDialog {
    Q_OBJECT
public:
    explicit TFmDualSelector(QWidget* parent = nullptr);

    TFmDualBox* FmDualBox;

    // Shows the dialog over the caller's lists (see ChooseListItems in
    // desktop/common/ui/ListChoice.h). Items offered twice, or nothing to offer at
    // all, are refused with a warning before anything changes.
    static bool Execute(TStringItems& available, TStringItems& chosen, const QString& caption, bool sorted);

protected:
    QVariantMap ModalValues() const override;
    // "Chosen": the texts the right list is to hold, in order (a text on both lists
    // names the item on the right); every other item goes to the left.
    void TakeModalValues(const QVariantMap& values) override;
};

// Puts the dialog into the program as its list choice dialog.
void InstallListChoiceDialog();
