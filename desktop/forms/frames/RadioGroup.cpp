/*
 * Wraps a group of radio buttons as an input frame whose whole state is the group's item index,
 * with -1 for no choice. Validation, status and results are derived from that index on demand. The
 * status is the item's text and not its position, so it still finds its item after the list is
 * reordered.
 */
#include "desktop/forms/frames/RadioGroup.h"
#include "desktop/forms/frames/CaptionedFrame.h"
#include "desktop/forms/frames/RadioGroupBox.h"

#include <QVBoxLayout>

TFmRadioGroup::TFmRadioGroup(QWidget* parent) : TFrame(parent), FGroup(new TRadioGroupBox(this))
{
    setObjectName(QStringLiteral("FmRadioGroup"));
    FGroup->setObjectName(QStringLiteral("RadioGroup1"));
    TCaptionedFrame::UseFrameFont(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FGroup);
    resize(338, 37);
}

void TFmRadioGroup::SetCaptionMethod(const QString& caption)
{
    // An empty caption leaves the present title, which GetCheckValidString also uses in its
    // message.
    if (!caption.isEmpty())
        FGroup->setTitle(caption);
}

QString TFmRadioGroup::GetCheckValidString() const
{
    return FGroup->ItemIndex() >= 0 ? QString() : TCaptionedFrame::MissingInputMessage(FGroup->title());
}

QWidget* TFmRadioGroup::GetFocusControl() const
{
    return FGroup;
}

QString TFmRadioGroup::GetStatus() const
{
    const int index = FGroup->ItemIndex();
    return index < 0 ? QString() : FGroup->Items().at(index).Text;
}

void TFmRadioGroup::SetStatus(const QString& status)
{
    const TStringItems& items = FGroup->Items();
    for (qsizetype i = 0; i < items.size(); ++i) {
        // The first match wins and case is ignored: with the items "Yes" and "yes", the status
        // "yes" chooses position 0. A text that matches no item leaves the choice unchanged.
        if (items.at(i).Text.compare(status, Qt::CaseInsensitive) == 0) {
            FGroup->SetItemIndex(int(i));
            return;
        }
    }
}

void TFmRadioGroup::SetResultString(TParamList& results, const QString& prefix) const
{
    const int index = FGroup->ItemIndex();
    if (index >= 0) {
        const TStringItem& item = FGroup->Items().at(index);
        results.Add(prefix + QStringLiteral(".string"), item.Text, ParamType::String);
        results.Add(prefix + QStringLiteral(".value"), QString::number(item.Object), ParamType::Integer);
    }
    // The index is reported even without a choice, as -1; ".string" and ".value" are then absent,
    // so readers must not count on them.
    results.Add(prefix + QStringLiteral(".index"), QString::number(index), ParamType::Integer);
}
