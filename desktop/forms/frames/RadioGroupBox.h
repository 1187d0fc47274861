#pragma once
#include "core/common/ParamList.h"
#include <QGroupBox>

class QAbstractButton;
class QButtonGroup;
class QGridLayout;

// A group box of radio buttons, one per item (text and code), laid out in columns
// that fill from top to bottom; at most one is chosen.
class TRadioGroupBox : public QGroupBox {
    Q_OBJECT
public:
    explicit TRadioGroupBox(QWidget* parent = nullptr);

    void SetItems(const TStringItems& items);
    const TStringItems& Items() const { return FItems; }
    void SetColumns(int columns);
    int Columns() const { return FColumns; }
    // The chosen item's position, -1 for none. A negative index chooses none, one
    // past the last item the last.
    int ItemIndex() const;
    void SetItemIndex(int index);
    QAbstractButton* Button(int index) const;

private:
    void Arrange();
    TStringItems FItems;
    int FColumns = 1;
    QButtonGroup* FButtons;
    QGridLayout* FGrid;
};
