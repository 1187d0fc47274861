/*
 * Lets the user pick items from one list into another in a modal dialog built around a dual list
 * frame. Execute checks the two lists, fills the frame, runs the dialog and copies the frame's
 * lists back to the caller once it is accepted. The service class makes the same call reachable
 * through the program's list choice interface.
 */
#include "desktop/forms/dualbox/DualSelector.h"
#include "desktop/forms/dualbox/DualBox.h"
#include "desktop/forms/dualbox/DualListBox.h"
#include "desktop/common/ui/ListChoice.h"
#include "desktop/common/ui/ListHelpers.h"
#include "core/common/UserUtil.h"

#include <QApplication>
#include <QVBoxLayout>
#include <memory>

namespace {

class TDualSelectorService : public TListChoiceDialog {
public:
    bool ChooseListItems(TStringItems& available, TStringItems& chosen, const QString& caption, bool sorted) override
    {
        return TFmDualSelector::Execute(available, chosen, caption, sorted);
    }
};

} // namespace

TFmDualSelector::TFmDualSelector(QWidget* parent) : TFmDialog(parent)
{
    setObjectName(QStringLiteral("FmDualSelector"));
    setWindowTitle(QStringLiteral("选择"));
    FmDualBox = new TFmDualBox(ClientArea());
    auto* layout = new QVBoxLayout(ClientArea());
    layout->setContentsMargins(3, 3, 3, 3);
    layout->addWidget(FmDualBox);
    resize(476, 395);
    // Comes last, when the frame and the layout are in place.
    RunCreateHandler();
}

bool TFmDualSelector::Execute(TStringItems& available, TStringItems& chosen, const QString& caption, bool sorted)
{
    if (!TFmDualBox::CanOffer({&available, &chosen}, QStringLiteral("没有可供选择的条目.")))
        return false;
    auto dialog = std::make_unique<TFmDualSelector>(QApplication::activeWindow());
    SetCaptionSuffix(dialog.get(), caption);
    RemoveListedItems(available, chosen, false);
    TFmDualBox* box = dialog->FmDualBox;
    box->SetSorted(box->SrcList, sorted);
    box->SetSorted(box->DstList, sorted);
    box->SetItems(box->SrcList, available);
    box->SetItems(box->DstList, chosen);
    if (dialog->ShowModal() != QDialog::Accepted)
        return false;
    available = box->Items(box->SrcList);
    chosen = box->Items(box->DstList);
    return true;
}

QVariantMap TFmDualSelector::ModalValues() const
{
    return {{QStringLiteral("Available"), TDualList::TextsOf(FmDualBox->Items(FmDualBox->SrcList))},
            {QStringLiteral("Chosen"), TDualList::TextsOf(FmDualBox->Items(FmDualBox->DstList))}};
}

void TFmDualSelector::TakeModalValues(const QVariantMap& values)
{
    // Without the key both lists stay as they are.
    if (!values.contains(QStringLiteral("Chosen")))
        return;
    // A text chosen already names the chosen item first.
    TStringItems left = FmDualBox->Items(FmDualBox->DstList) + FmDualBox->Items(FmDualBox->SrcList);
    // The taken items leave the pool, so what remains is the left list. With A and B on the right
    // and C on the left, choosing C, A gives C, A on the right and B on the left.
    const TStringItems right = TDualList::TakeByTexts(left, values.value(QStringLiteral("Chosen")).toStringList());
    FmDualBox->SetItems(FmDualBox->SrcList, left);
    FmDualBox->SetItems(FmDualBox->DstList, right);
}

void InstallListChoiceDialog()
{
    // A static object, because its address stays registered after this function returns.
    static TDualSelectorService service;
    SetListChoiceDialog(&service);
}
