/*
 * Shows one radio button per item in a grid and uses the button's id in the group as the item's
 * position. SetItems hands out the ids from 0 upwards, and layout and choice both rely on them.
 * SetItems and SetColumns can come in either order, because both arrange the grid again. New items
 * start with none checked, so SetItemIndex has to follow SetItems.
 */
#include "desktop/forms/frames/RadioGroupBox.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

TRadioGroupBox::TRadioGroupBox(QWidget* parent)
    : QGroupBox(parent), FButtons(new QButtonGroup(this)), FGrid(new QGridLayout(this))
{
    FGrid->setContentsMargins(8, 2, 4, 2);
    FGrid->setHorizontalSpacing(8);
    FGrid->setVerticalSpacing(0);
}

void TRadioGroupBox::SetItems(const TStringItems& items)
{
    // buttons() returns a copy of the list, so the loop stays valid while each deleted button
    // takes itself out of the group.
    for (QAbstractButton* button : FButtons->buttons())
        delete button;
    FItems = items;
    for (qsizetype i = 0; i < FItems.size(); ++i) {
        auto* button = new QRadioButton(FItems.at(i).Text, this);
        FButtons->addButton(button, int(i));
    }
    // Focusing the group puts the focus on its first button.
    setFocusProxy(FButtons->button(0));
    Arrange();
}

void TRadioGroupBox::SetColumns(int columns)
{
    FColumns = qMax(1, columns);
    Arrange();
}

void TRadioGroupBox::Arrange()
{
    const QList<QAbstractButton*> buttons = FButtons->buttons();
    for (QAbstractButton* button : buttons)
        FGrid->removeWidget(button);
    const int count = int(buttons.size());
    // Rounds up: 7 items in 3 columns make 3 per column, so item 4 lands in row 1, column 1 and
    // item 6 in row 0, column 2.
    const int perColumn = count == 0 ? 1 : (count + FColumns - 1) / FColumns;
    for (int i = 0; i < count; ++i)
        FGrid->addWidget(FButtons->button(i), i % perColumn, i / perColumn);
    for (int c = 0; c < FColumns; ++c)
        FGrid->setColumnStretch(c, 1);
}

int TRadioGroupBox::ItemIndex() const
{
    return FButtons->checkedId();
}

void TRadioGroupBox::SetItemIndex(int index)
{
    // As the platform's radio group: past the last item chooses the last.
    if (index >= FItems.size())
        index = int(FItems.size()) - 1;
    // In an empty list index 0 has become -1 by now. No button has that id, so it goes on to the
    // unchecking below.
    if (QAbstractButton* button = FButtons->button(index)) {
        button->setChecked(true);
        return;
    }
    // Unchecking the chosen button of an exclusive group takes the group apart.
    FButtons->setExclusive(false);
    if (QAbstractButton* checked = FButtons->checkedButton())
        checked->setChecked(false);
    FButtons->setExclusive(true);
}

QAbstractButton* TRadioGroupBox::Button(int index) const
{
    return FButtons->button(index);
}
